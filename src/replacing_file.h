// A file the program writes for the user at a name the user gave (the lesson
// page), kept from destroying anything of theirs:
//   - the name is never followed as a link, and a file already there is
//     replaced only when it is a regular file that the caller recognises as
//     one it may replace (an earlier file of the same kind, or an empty one);
//     anything else there (another file, a FIFO, a device, a directory) is
//     refused before anything is written;
//   - a file that is the standard input, output or error is refused;
//   - the text is written to a new file beside the name (mode 0666 less the
//     umask) and renamed over the name when it is done, so a whole earlier
//     file stays until a new one takes its place; a signal that ends the
//     process puts what was written in place first, so that a run ended by
//     Ctrl-C still leaves its file as far as it got.
#ifndef REPLACING_FILE_H_
#define REPLACING_FILE_H_

#include <string>

class ReplacingFile {
 public:
  // Returns true when the open regular file `fd`, found at the name, may be
  // replaced; it may read it.
  using Replaceable = bool (*)(int fd);

  ReplacingFile() = default;
  ~ReplacingFile();  // removes the new file when it was never put in place
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Checks `path` and creates the new file beside it. Returns "" when it can
  // be written, else the reason, as one line. `what` names the kind of
  // file in it ("lesson page").
  std::string open(const std::string& path, const std::string& what, Replaceable replaceable);

  // The new file's descriptor, -1 before open() succeeds.
  int fd() const { return fd_; }

  // Renames the new file over the name. Returns "" when done (or when there
  // was nothing to do), else the reason, as one line.
  std::string put_in_place();

  // Removes the new file, leaving whatever is at the name as it is.
  void discard();

 private:
  int fd_ = -1;
  std::string path_;
  std::string temporary_;
  std::string what_;
  bool in_place_ = false;
};

#endif  // REPLACING_FILE_H_
