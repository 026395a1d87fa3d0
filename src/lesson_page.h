// The lesson as one self-contained web page (--html=FILE): every picture of
// the trace as a slide with its caption, a player that shows one slide at a
// time, and a print layout of one slide per page. Nothing is fetched from
// anywhere: style, script and pictures are all in the file.
//
// The page is written as the lesson goes, its player first, so that what is
// written is a working page at every moment, into a new file that takes the
// page's name when the lesson ends (see replacing_file.h). A write that fails
// stops the page, never the dialogue: the slide it cut is dropped, and the
// page ends there with a notice that it stops early, its legend and its end.
#ifndef LESSON_PAGE_H_
#define LESSON_PAGE_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quiz_questions.h"
#include "replacing_file.h"
#include "trace_stream.h"

class LessonPage {
 public:
  // Trees with more nodes are summed up on their slide: drawn, they would be
  // too small to read, and the page too large to open quickly.
  static constexpr size_t kMaxDrawnNodes = 127;

  LessonPage() = default;
  ~LessonPage();
  LessonPage(const LessonPage&) = delete;
  LessonPage& operator=(const LessonPage&) = delete;

  // Starts the page at `path` and writes its head. Returns "" when it can,
  // else the reason, as one line. A file already at `path` is replaced only
  // when it is an earlier lesson page or empty.
  std::string open(const std::string& path);

  // Returns true while the page is being written.
  bool working() const { return file_.fd() >= 0 && stream_.working() && !stopped_; }

  // Adds a slide: `title` ("step 3: insert 2"), the narration since the last
  // one, and the picture as SVG, or, for a tree too large to draw, `svg`
  // empty and `summary` saying what it holds. Returns false when the page
  // stopped at this slide; failure() then says why.
  // `pass` is the menu pass the slide belongs to; `questions`, made by
  // question_html(), are what practise mode asks before the slide is shown.
  bool add_slide(int pass, const std::string& title, const std::vector<std::string>& narration,
                 const std::string& svg, const std::string& summary,
                 const std::string& questions = "") noexcept;

  // Returns `question` as the page's practise mode asks it: its words, its
  // right answers and what is said after, with `svg` the tree it is asked
  // of ("" for the slide shown before it).
  static std::string question_html(const Question& question, const std::string& svg);

  // Adds a menu pass's exchange with the dialogue, for the page's dialogue
  // panel: `typed` from the pass's first slide on, and `answer` from its
  // last; a pass without slides shows from the next slide, or the last.
  // Returns false when the page stopped here; failure() then says why.
  bool add_exchange(int first_slide, int last_slide, const std::string& typed,
                    const std::string& operation, const std::string& answer, bool cut) noexcept;

  // Returns the number of slides written so far.
  int slides() const { return slides_; }

  // Ends the page and puts it in place; whatever ended the dialogue, the
  // page is then whole. Returns "" or, when the page stopped early or could
  // not be put in place, why, as one line (said once: "" after that).
  std::string finish() noexcept;

  // Why the page stopped early, as one line; "" while it goes on.
  std::string_view failure() const;

  // Ends the page after its last whole slide, for `error` (a write that
  // failed, or ENOMEM): drops a slide cut in the middle (and as many before
  // it as the ending needs room for), and writes the ending with a notice
  // that the page stops early.
  void stop_early(int error) noexcept;

  // Returns true when the open file `fd` may be replaced by a new page: it
  // is empty, or it is a lesson page.
  static bool is_replaceable(int fd);

 private:
  // Writes `part` (a slide when `is_slide`) after the last whole one.
  bool add(const std::string& part, bool is_slide) noexcept;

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
};

#endif  // LESSON_PAGE_H_
