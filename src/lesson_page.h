// The lesson as one self-contained web page (--html=FILE): every picture of
// the trace as a slide with its caption, a player that shows one slide at a
// time, and a print layout of one slide per page. Nothing is fetched from
// anywhere: style, script and pictures are all in the file.
//
// The page is written as the lesson goes, its player first, so that what is
// written is a working page at every moment; a write that fails stops the
// page (see trace_stream.h), never the dialogue.
#ifndef LESSON_PAGE_H_
#define LESSON_PAGE_H_

#include <cstddef>
#include <string>
#include <vector>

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

  // Creates (or empties) the file `path` and writes the page's head. Returns
  // "" when it can, else the reason, as one line.
  std::string open(const std::string& path);

  // Returns true while the page is being written.
  bool working() const { return fd_ >= 0 && stream_.working(); }

  // Adds a slide: `title` ("step 3: insert 2"), the narration since the last
  // one, and the picture as SVG, or, for a tree too large to draw, `svg`
  // empty and `summary` saying what it holds.
  void add_slide(const std::string& title, const std::vector<std::string>& narration,
                 const std::string& svg, const std::string& summary);

  // Ends the page; whatever ended the dialogue, the page is then whole.
  void finish();

 private:
  int fd_ = -1;
  TraceStream stream_{-1};
  int slides_ = 0;
  bool finished_ = false;
};

#endif  // LESSON_PAGE_H_
