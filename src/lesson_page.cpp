#include "lesson_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "ending_signals.h"
#include "quiet_signals.h"
#include "record_packer.h"
#include "sandbox_page.h"
#include "shell_quote.h"

namespace {

// The page's head (markup, style and script, from src/page/), ending in the
// opening of the element that holds the records, and its legend: made at
// build time.
#include "page_parts.h"

// What ends the records' element, and the page.
constexpr char kRecordsEnd[] = "</script>\n";
// Closes the three elements kHead leaves open: the slides, the exchanges and the legend all stand
// inside main. The script moves only exchanges that are direct children of main into its panel, so
// nothing may close main before this.
constexpr char kEnd[] = "</main>\n</body>\n</html>\n";

// Writes `text` whole at `offset` of `fd`; a failure's signal is taken off
// by `quiet`, and its error left in `*error` when one is given.
bool pwrite_whole(int fd, std::string_view text, off_t offset, QuietWriteSignals* quiet,
                  int* error = nullptr) {
  while (!text.empty()) {
    const ssize_t n = pwrite(fd, text.data(), text.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int failed = n < 0 ? errno : ENOSPC;
      if (error != nullptr) *error = failed;
      quiet->discard(failed);
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

// Holds off, for its lifetime, the signals that would put the page in place
// as it is (replacing_file.h): never while a packed run is half written over
// the records it packs. SIGPIPE and SIGXFSZ are QuietWriteSignals', and the
// signals of a fault are never held.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for_each_ending_signal([&](int s) {
      if (s != SIGPIPE && s != SIGXFSZ && s != SIGSEGV && s != SIGBUS && s != SIGFPE &&
          s != SIGILL && s != SIGTRAP && s != SIGABRT && s != SIGSYS) {
        sigaddset(&held, s);
      }
    });
    held_ = sigprocmask(SIG_BLOCK, &held, &previous_) == 0;
  }
  ~EndingSignalsHeld() {
    if (held_) sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
  bool held_ = false;
};

}  // namespace

LessonPage::~LessonPage() = default;

// Returns why the page stopped early, or an empty view while it has not. The view points into
// failure_ or at a literal, so it holds only as long as the page does and failure_ is not set
// anew.
std::string_view LessonPage::failure() const {
  if (!stopped_) return "";
  // stop_early() leaves failure_ empty when there was no memory even to put its text together; the
  // literal needs none.
  if (failure_.empty()) {
    return "the lesson page stops early: no memory is left for it; the dialogue goes on";
  }
  return failure_;
}

// Tells file_.open() whether what is already at the path may be replaced: an empty file or an
// earlier lesson page may, while any other file, or one that cannot be read, may not. The doctype
// and the title are compared literally with the first lines of kHead, so a change to those lines
// there without one here makes this refuse the pages written from then on.
bool LessonPage::is_replaceable(int fd) {
  // In kHead the title ends 162 bytes from the start, well within this buffer. Lines added above
  // the title there must keep it within these 512 bytes, or the page's own output is no longer
  // recognised.
  char start[512];
  ssize_t n = 0;
  // pread leaves the descriptor's position where it was, so looking at the file does not shift
  // later reads or writes. The empty body just tries again after an interruption.
  while ((n = pread(fd, start, sizeof start, 0)) < 0 && errno == EINTR) {
  }
  if (n == 0) return true;  // an empty file loses nothing
  if (n < 0) return false;
  // The view is cut to the bytes read, as the buffer has no terminating zero. A file shorter than
  // the doctype is no special case: substr() gives what there is, and the comparison fails.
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
  size_t size = 0;
  for (const char* part : kPageHead) {
    const std::string_view text(part);
    stream_.write(text);
    size += text.size();
  }
  if (!stream_.working()) {
    stop_early(stream_.error());
  } else {
    size_ = static_cast<off_t>(size);
    slide_ends_.push_back({0, size_});
    start_run();
  }
  return "";
}

bool LessonPage::add_record(const std::string& record, bool is_slide) noexcept {
  if (!working() || finished_) return true;
  try {
    return add(record + "\n", is_slide);
  } catch (const std::bad_alloc&) {
    stop_early(ENOMEM);
    failure_said_ = true;  // by the caller
    return false;
  }
}

bool LessonPage::add(const std::string& part, bool is_slide) noexcept {
  try {
    stream_.write(part);
    if (!stream_.working()) {
      stop_early(stream_.error());
      failure_said_ = true;  // by the caller
      return false;
    }
    if (is_slide) ++slides_;
    size_ += static_cast<off_t>(part.size());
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
  if (run_size() < packed_run_) return true;
  if (pack_run()) return true;
  failure_said_ = true;  // by the caller
  return false;
}

void LessonPage::start_run() noexcept {
  run_start_ = size_;
  run_slides_ = slides_;
}

bool LessonPage::pack_run() noexcept {
  if (run_size() == 0) return true;
  const int fd = file_.fd();
  std::string line;
  try {
    std::string run(run_size(), '\0');
    size_t got = 0;
    while (got < run.size()) {
      const ssize_t n = pread(fd, run.data() + got, run.size() - got, run_start_ + off_t(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // Unread (a file that cannot be read back) or not made smaller, the
    // records stay as they are.
    if (got < run.size() || !pack_records(run, &line) || line.size() >= run.size()) {
      start_run();
      return true;
    }
  } catch (const std::bad_alloc&) {
    start_run();  // without memory to pack them, these records stay as they are
    return true;
  }
  // Going back for the ending now goes back to the run's start at least.
  while (!slide_ends_.empty() && slide_ends_.back().size > run_start_) slide_ends_.pop_back();
  if (slide_ends_.empty() || slide_ends_.back().size != run_start_) {
    slide_ends_.push_back({run_slides_, run_start_});
  }
  const off_t end = run_start_ + static_cast<off_t>(line.size());
  int error = 0;
  {
    const EndingSignalsHeld held;
    QuietWriteSignals quiet;
    if (pwrite_whole(fd, line, run_start_, &quiet, &error) &&
        (ftruncate(fd, end) != 0 || lseek(fd, end, SEEK_SET) != end)) {
      error = errno;
    }
  }
  if (error != 0) {
    stop_early(error);
    return false;
  }
  size_ = end;
  slide_ends_.push_back({slides_, size_});
  packed_any_ = true;
  start_run();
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
    const std::string_view parts[] = {
        kRecordsEnd, std::string_view(notice, n > 0 ? static_cast<size_t>(n) : 0), kEnd};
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
  // The last records are packed too, unless the page's records are short.
  if (!finished_ && working() && (packed_any_ || run_size() >= packed_run_ / 4)) pack_run();
  if (!finished_) {
    finished_ = true;
    stream_.write(kRecordsEnd);
    write_sandbox_part([this](std::string_view part) { stream_.write(part); });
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
