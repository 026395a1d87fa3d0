#include "lesson_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "quiet_signals.h"
#include "shell_quote.h"
#include "svg_drawing.h"

namespace {

// The head: style, player and legend, written before any slide.
constexpr char kHead[] = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>AVL tree lesson</title>
<style>
body { font-family: system-ui, sans-serif; margin: 0; color: #111; background: #fff; }
header { position: sticky; top: 0; background: #f4f4f4; border-bottom: 1px solid #ccc;
         padding: 0.4em 1em; display: flex; gap: 0.5em; align-items: center; flex-wrap: wrap; }
header button { font-size: 1.1em; min-width: 2.6em; min-height: 2.2em; }
#counter { font-variant-numeric: tabular-nums; min-width: 6em; text-align: center; }
main { padding: 0 1em 2em; }
.slide h2 { font-size: 1.1em; margin: 0.8em 0 0.3em; }
.slide pre { white-space: pre-wrap; font-size: 0.95em; margin: 0 0 0.6em; }
.picture { overflow: auto; }
svg.tree { max-width: 100%; height: auto; }
.cut-short { border: 2px solid #b00000; padding: 0 1em; margin: 1em 0; }
.legend { font-size: 0.9em; color: #333; border-top: 1px solid #ccc; margin-top: 2em; }
@media screen {
  .slide:not(.current) { display: none; }
  /* The caption keeps one height, so that the tree stays in its place from
     slide to slide; a long one scrolls. */
  .slide pre { height: 9.5em; overflow-y: auto; }
}
@media print {
  header { display: none; }
  .slide { break-after: page; page-break-after: always; }
  .legend { break-before: page; }
}
</style>
<script>
"use strict";
document.addEventListener("DOMContentLoaded", function () {
  var slides = document.querySelectorAll(".slide");
  var counter = document.getElementById("counter");
  var total = slides.length;
  var current = 0;
  var cut = document.getElementById("cut-short") !== null;
  function wanted() {
    var n = parseInt(location.hash.slice(1), 10);
    return n >= 1 && n <= total ? n : 1;
  }
  function show(n, follow) {
    if (total === 0) { counter.textContent = "0 / 0"; return; }
    n = Math.max(1, Math.min(total, n));
    if (current >= 1) slides[current - 1].classList.remove("current");
    current = n;
    slides[n - 1].classList.add("current");
    counter.textContent = n + " / " + total + (cut ? " (the page stops early)" : "");
    if (follow && location.hash !== "#" + n) history.replaceState(null, "", "#" + n);
  }
  document.getElementById("first").onclick = function () { show(1, true); };
  document.getElementById("back").onclick = function () { show(current - 1, true); };
  document.getElementById("next").onclick = function () { show(current + 1, true); };
  document.getElementById("last").onclick = function () { show(total, true); };
  document.addEventListener("keydown", function (e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    var to = null;
    // The keys of the terminal's player too: Enter and n on, b and p back.
    switch (e.key) {
      case "ArrowRight": case " ": case "PageDown": case "Enter": case "n": case "N":
        to = current + 1; break;
      case "ArrowLeft": case "PageUp": case "b": case "B": case "p": case "P":
        to = current - 1; break;
      case "Home": to = 1; break;
      case "End": to = total; break;
    }
    if (to === null) return;
    e.preventDefault();
    show(to, true);
  });
  // An address that names no slide is set to the one shown.
  function shown_from_address() {
    var n = wanted();
    show(n, location.hash !== "" && location.hash !== "#" + n);
  }
  window.addEventListener("hashchange", shown_from_address);
  shown_from_address();
});
</script>
</head>
<body>
<header>
<button id="first" type="button" title="first slide (Home)" aria-label="first slide">&laquo; first</button>
<button id="back" type="button" title="back (left arrow, Page Up, b)" aria-label="back">&lsaquo; back</button>
<span id="counter" aria-live="polite"></span>
<button id="next" type="button" title="next (right arrow, Space, Page Down, Enter, n)" aria-label="next">next &rsaquo;</button>
<button id="last" type="button" title="last slide (End)" aria-label="last slide">last &raquo;</button>
<span>AVL tree lesson</span>
</header>
<main>
)page";

constexpr char kLegend[] = R"page(<section class="legend">
<h2>Legend</h2>
<p>Each node shows its value and, below it, its balance factor
bf = height(left subtree) &minus; height(right subtree): + leans left, &minus; leans right,
and +2 or &minus;2 calls for a rotation.</p>
<p>Marks: a <b>thick dashed ring</b> (orange) is the node out of balance; a <b>double ring</b>
(green) the new leaf, or the node that took its successor's value; <b>bold</b> rings and edges
(blue) the operation's path; a <b>double ring with a dotted inner ring</b> (purple) the node
holding the value sought (found by a search, or about to be deleted); a <b>shaded</b> (amber) node one
that a rotation moved; in a traversal, the number beside a node is the order of its visit.</p>
<p>Keys: right arrow, Space, Page Down, Enter or n for the next slide; left arrow, Page Up, b
or p to go back;
Home and End for the first and the last. The address ends in #N for slide N.</p>
</section>
)page";

constexpr char kEnd[] = "</main>\n</body>\n</html>\n";

// Writes `text` whole at `offset` of `fd`; a failure's signal is taken off
// by `quiet`.
bool pwrite_whole(int fd, std::string_view text, off_t offset, QuietWriteSignals* quiet) {
  while (!text.empty()) {
    const ssize_t n = pwrite(fd, text.data(), text.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      quiet->discard(n < 0 ? errno : ENOSPC);
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

}  // namespace

LessonPage::~LessonPage() = default;

std::string_view LessonPage::failure() const {
  if (!stopped_) return "";
  if (failure_.empty()) {
    return "the lesson page stops early: no memory is left for it; the dialogue goes on";
  }
  return failure_;
}

bool LessonPage::is_replaceable(int fd) {
  char start[512];
  ssize_t n = 0;
  while ((n = pread(fd, start, sizeof start, 0)) < 0 && errno == EINTR) {
  }
  if (n == 0) return true;  // an empty file loses nothing
  if (n < 0) return false;
  const std::string_view seen(start, static_cast<size_t>(n));
  constexpr std::string_view kDoctype = "<!DOCTYPE html>\n";
  return seen.substr(0, kDoctype.size()) == kDoctype &&
         seen.find("<title>AVL tree lesson</title>") != std::string_view::npos;
}

std::string LessonPage::open(const std::string& path) {
  std::string trouble = file_.open(path, "lesson page", is_replaceable);
  if (!trouble.empty()) return trouble;
  shown_ = shell_quoted(path);
  stream_ = TraceStream(file_.fd());
  // The pictures' style goes in the head, once for all the slides.
  const std::string head = kHead;
  const size_t body = head.find("</head>");
  stream_.write(std::string_view(head).substr(0, body));
  stream_.write(svg_style());
  stream_.write(std::string_view(head).substr(body));
  if (!stream_.working()) {
    stop_early(stream_.error());
  } else {
    size_ = static_cast<off_t>(head.size() + std::strlen(svg_style()));
    slide_ends_.push_back({0, size_});
  }
  return "";
}

bool LessonPage::add_slide(const std::string& title, const std::vector<std::string>& narration,
                           const std::string& svg, const std::string& summary) noexcept {
  if (!working() || finished_) return true;
  try {
    std::string slide = "<section class=\"slide\" id=\"slide-" + std::to_string(slides_ + 1) +
                        "\">\n<h2>" + html_escaped(title) + "</h2>\n";
    if (!narration.empty()) {
      slide += "<pre>";
      for (const std::string& line : narration) slide += html_escaped(line) + "\n";
      slide += "</pre>\n";
    }
    slide += "<div class=\"picture\">" +
             (svg.empty() ? "<p>" + html_escaped(summary) + "</p>" : svg) + "</div>\n</section>\n";
    stream_.write(slide);
    if (!stream_.working()) {
      stop_early(stream_.error());
      failure_said_ = true;  // by the caller
      return false;
    }
    ++slides_;
    size_ += static_cast<off_t>(slide.size());
    // Enough whole slides to go back to for the ending's room.
    constexpr size_t kKept = 64;
    slide_ends_.push_back({slides_, size_});
    if (slide_ends_.size() > kKept)
      slide_ends_.erase(slide_ends_.begin() + 1);  // the head's end stays
  } catch (const std::bad_alloc&) {
    stop_early(ENOMEM);
    failure_said_ = true;  // by the caller
    return false;
  }
  return true;
}

void LessonPage::stop_early(int error) noexcept {
  if (stopped_ || file_.fd() < 0) return;
  stopped_ = true;
  finished_ = true;
  const int fd = file_.fd();
  const int saved_errno = errno;
  QuietWriteSignals quiet;
  // Back to a whole slide, then the ending; where it does not fit, one slide
  // fewer each time.
  while (!slide_ends_.empty() && !ended_) {
    const SlideEnd at = slide_ends_.back();
    slide_ends_.pop_back();
    if (ftruncate(fd, at.size) != 0) break;
    char notice[200];
    const int n = std::snprintf(
        notice, sizeof notice,
        "<section class=\"cut-short\" id=\"cut-short\">\n<p><b>This page stops after slide "
        "%d</b>: the rest of the lesson could not be written here. The dialogue went on.</p>\n"
        "</section>\n",
        at.slides);
    const std::string_view parts[] = {std::string_view(notice, n > 0 ? static_cast<size_t>(n) : 0),
                                      kLegend, kEnd};
    off_t offset = at.size;
    ended_ = true;
    for (const std::string_view part : parts) {
      ended_ = ended_ && pwrite_whole(fd, part, offset, &quiet);
      offset += static_cast<off_t>(part.size());
    }
    if (ended_) slides_ = at.slides;
  }
  try {
    failure_ = "the lesson page " + shown_ +
               (ended_ ? " stops after slide " + std::to_string(slides_) : " is not written") +
               ": " + std::strerror(error) + "; the dialogue goes on";
  } catch (const std::bad_alloc&) {
    failure_.clear();  // failure() says it without memory
  }
  errno = saved_errno;
}

std::string LessonPage::finish() noexcept {
  if (file_.fd() < 0) return "";
  if (!finished_) {
    finished_ = true;
    stream_.write(kLegend);
    stream_.write(kEnd);
    if (stream_.working()) {
      ended_ = true;
    } else {
      stop_early(stream_.error());
    }
  }
  try {
    std::string said;
    if (!failure_said_ && stopped_) said = failure();
    failure_said_ = true;
    // A page without its end never takes the place of what is there.
    const std::string placing = ended_ ? file_.put_in_place() : (file_.discard(), "");
    if (!placing.empty()) said = placing;
    return said;
  } catch (const std::bad_alloc&) {
    return "";
  }
}
