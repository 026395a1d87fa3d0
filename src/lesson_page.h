// The lesson as one self-contained web page (--html=FILE): the lesson's
// records (page_records.h), and the script that draws each of its steps as a
// slide when it is shown, with a player, practise and the dialogue beside.
// Nothing is fetched from anywhere: style, script and records are all in
// the file; the script, style and markup are the files of src/page/.
//
// The page is written as the lesson goes, its player first, so that what is
// written is a working page at every moment, into a new file that takes the
// page's name when the lesson ends (see replacing_file.h). A write that fails
// stops the page, never the dialogue: the slide it cut is dropped, and the
// page ends there with a notice that it stops early, its legend and its end.
//
// Records are written as they come, one line each; once those since the last
// packed run reach a size, they are read back, packed (record_packer.h) into
// one line and written in their place, and so are the last ones at the end,
// past a smaller size: a short lesson's page holds its records as they are,
// a long one's in packed runs, which the script unpacks. The page keeps no
// memory for it between runs; without memory for a run, it stays as it is.
#ifndef LESSON_PAGE_H_
#define LESSON_PAGE_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "page_record_sink.h"
#include "replacing_file.h"
#include "trace_stream.h"

class LessonPage : public PageRecordSink {
 public:
  // Records are packed in runs of `packed_run` bytes or more (SIZE_MAX: never).
  static constexpr size_t kPackedRun = size_t{256} * 1024;
  explicit LessonPage(size_t packed_run = kPackedRun) : packed_run_(packed_run) {}
  ~LessonPage() override;
  LessonPage(const LessonPage&) = delete;
  LessonPage& operator=(const LessonPage&) = delete;

  // Starts the page at `path` and writes its head. Returns "" when it can,
  // else the reason, as one line. A file already at `path` is replaced only
  // when it is an earlier lesson page or empty.
  std::string open(const std::string& path);

  // Returns true while the page is being written.
  bool working() const override { return file_.fd() >= 0 && stream_.working() && !stopped_; }

  // Adds one of the records the page's script draws (see page_records.h),
  // a slide's when `is_slide`. Returns false when the page stopped here;
  // failure() then says why.
  bool add_record(const std::string& record, bool is_slide) noexcept override;

  // Returns the number of slides written so far.
  int slides() const override { return slides_; }

  // Ends the page and puts it in place; whatever ended the dialogue, the
  // page is then whole. Returns "" or, when the page stopped early or could
  // not be put in place, why, as one line (said once: "" after that).
  std::string finish() noexcept;

  // Why the page stopped early, as one line; "" while it goes on.
  std::string_view failure() const override;

  // Ends the page after its last whole slide, for `error` (a write that
  // failed, or ENOMEM): drops a slide cut in the middle (and as many before
  // it as the ending needs room for), and writes the ending with a notice
  // that the page stops early.
  void stop_early(int error) noexcept override;

  // Returns true when the open file `fd` may be replaced by a new page: it
  // is empty, or it is a lesson page.
  static bool is_replaceable(int fd);

 private:
  // Writes `part` (a slide when `is_slide`) after the last whole one.
  bool add(const std::string& part, bool is_slide) noexcept;
  // Writes the records since the last packed run packed in their place, when
  // that makes them smaller; false when a write failed (the page then stopped).
  bool pack_run() noexcept;
  size_t run_size() const { return static_cast<size_t>(size_ - run_start_); }
  // Leaves the records written so far as they are: a new run starts here.
  void start_run() noexcept;

  ReplacingFile file_;
  std::string shown_;  // the page's name, quoted for a diagnostic
  TraceStream stream_{-1};
  int slides_ = 0;
  bool finished_ = false;
  bool stopped_ = false;  // stopped early: failure() says why
  bool failure_said_ = false;
  std::string failure_;
  bool ended_ = false;  // the page's end is written: it is whole
  // The file's size after the head and each of the last whole slides.
  struct SlideEnd {
    int slides;
    off_t size;
  };
  std::vector<SlideEnd> slide_ends_;  // not a deque, which takes memory as it is made
  off_t size_ = 0;
  // The records since the last packed run, written from `run_start_`.
  size_t packed_run_;
  off_t run_start_ = 0;
  int run_slides_ = 0;  // the slides before the run
  bool packed_any_ = false;
};

#endif  // LESSON_PAGE_H_
