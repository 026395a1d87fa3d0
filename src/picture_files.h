// The picture files of --trace-dir: one new file per picture, in a directory
// opened once, so that a picture never blocks, never overwrites anything and
// never vanishes in silence:
//   - a file is only ever created new (never through a link, never onto an
//     existing file, a FIFO included), and opened without waiting;
//   - names are relative to the open directory, so no path limit applies to
//     the directory's own name;
//   - the first picture that cannot be written whole is removed, stops all
//     later ones, and failure() says why in one line; the dialogue goes on.
#ifndef PICTURE_FILES_H_
#define PICTURE_FILES_H_

#include <string>
#include <string_view>

class PictureFiles {
 public:
  PictureFiles() = default;
  ~PictureFiles();
  PictureFiles(const PictureFiles&) = delete;
  PictureFiles& operator=(const PictureFiles&) = delete;

  // Opens `directory`, made now (mode 0777 less the umask) when missing.
  // Returns "" when it can take pictures, else the reason, as one line. A
  // directory that holds an earlier run's pictures is refused, so that two
  // lessons never mix.
  std::string open(const std::string& directory);

  // Returns true while pictures are written: opened, and none has failed.
  bool working() const { return dir_fd_ >= 0 && !stopped_; }

  // Writes `text` as the new file `name` (mode 0666 less the umask). Returns
  // false, and keeps no part of the file, when it cannot be written whole;
  // then no later picture is written. Never throws.
  bool write(const std::string& name, std::string_view text) noexcept;

  // Returns true when `path` names a file of the open directory that a
  // picture may take.
  bool would_name(const std::string& path) const;

  // Returns why pictures stopped, as one line without its end; "" while none
  // has (or when memory ran out for the reason).
  const std::string& failure() const { return failure_; }

 private:
  int dir_fd_ = -1;
  std::string shown_;  // the directory's name, quoted for a diagnostic
  std::string failure_;
  bool stopped_ = false;
};

// Returns the name of picture `number` of the lesson, for example
// "0003-insert-30-unbalanced-50.dot": `operation` ("insert 30", spaces made
// dashes, or "") and `what` ("" for the finished shape) follow the number.
// Numbers have four digits at least; longer ones are led by a letter that
// says how many more (a: 5 digits, b: 6, ...), so names sort in step order
// for any length of lesson.
std::string picture_file_name(int number, const std::string& operation, const std::string& what);

// Returns true when `name` is one that picture_file_name() makes for an
// operation of the menu, or that name with ".json" for ".dot".
bool is_picture_file_name(std::string_view name);

#endif  // PICTURE_FILES_H_
