#include "lesson_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "descriptors.h"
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
.legend { font-size: 0.9em; color: #333; border-top: 1px solid #ccc; margin-top: 2em; }
@media screen { .slide:not(.current) { display: none; } }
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
    counter.textContent = n + " / " + total;
    if (follow && location.hash !== "#" + n) history.replaceState(null, "", "#" + n);
  }
  document.getElementById("first").onclick = function () { show(1, true); };
  document.getElementById("back").onclick = function () { show(current - 1, true); };
  document.getElementById("next").onclick = function () { show(current + 1, true); };
  document.getElementById("last").onclick = function () { show(total, true); };
  document.addEventListener("keydown", function (e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    var to = null;
    switch (e.key) {
      case "ArrowRight": case " ": case "PageDown": to = current + 1; break;
      case "ArrowLeft": case "PageUp": to = current - 1; break;
      case "Home": to = 1; break;
      case "End": to = total; break;
    }
    if (to === null) return;
    e.preventDefault();
    show(to, true);
  });
  window.addEventListener("hashchange", function () { show(wanted(), false); });
  show(wanted(), false);
});
</script>
</head>
<body>
<header>
<button id="first" type="button" title="first slide (Home)" aria-label="first slide">&laquo; first</button>
<button id="back" type="button" title="back (left arrow, Page Up)" aria-label="back">&lsaquo; back</button>
<span id="counter" aria-live="polite"></span>
<button id="next" type="button" title="next (right arrow, Space, Page Down)" aria-label="next">next &rsaquo;</button>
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
holding the value sought (found by a search, or about to be deleted); a <b>shaded</b> node one
that a rotation moved; in a traversal, the number beside a node is the order of its visit.</p>
<p>Keys: right arrow, Space or Page Down for the next slide; left arrow or Page Up to go back;
Home and End for the first and the last. The address ends in #N for slide N.</p>
</section>
)page";

constexpr char kEnd[] = "</main>\n</body>\n</html>\n";

}  // namespace

LessonPage::~LessonPage() {
  if (fd_ >= 0) close(fd_);
}

std::string LessonPage::open(const std::string& path) {
  fd_ = above_standard_streams(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666));
  if (fd_ < 0)
    return "cannot write the lesson page " + shell_quoted(path) + ": " + std::strerror(errno);
  // Opened without waiting (a FIFO with no reader fails at once); written
  // in the usual blocking way.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  stream_ = TraceStream(fd_);
  // The pictures' style goes in the head, once for all the slides.
  const std::string head = kHead;
  const size_t body = head.find("</head>");
  stream_.write(std::string_view(head).substr(0, body));
  stream_.write(svg_style());
  stream_.write(std::string_view(head).substr(body));
  return "";
}

void LessonPage::add_slide(const std::string& title, const std::vector<std::string>& narration,
                           const std::string& svg, const std::string& summary) {
  if (!working() || finished_) return;
  ++slides_;
  std::string slide = "<section class=\"slide\" id=\"slide-" + std::to_string(slides_) +
                      "\">\n<h2>" + html_escaped(title) + "</h2>\n";
  if (!narration.empty()) {
    slide += "<pre>";
    for (const std::string& line : narration) slide += html_escaped(line) + "\n";
    slide += "</pre>\n";
  }
  slide += "<div class=\"picture\">" +
           (svg.empty() ? "<p>" + html_escaped(summary) + "</p>" : svg) + "</div>\n</section>\n";
  stream_.write(slide);
}

void LessonPage::finish() {
  if (fd_ < 0 || finished_) return;
  finished_ = true;
  stream_.write(kLegend);
  stream_.write(kEnd);
}
