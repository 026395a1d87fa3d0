#include "quiz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "descriptors.h"
#include "last_words.h"
#include "shell_quote.h"
#include "terminal_keys.h"
#include "trace_terminal.h"
#include "trace_words.h"

Quiz::~Quiz() {
  if (tty_ >= 0) close(tty_);
}

bool Quiz::open() {
  // /dev/tty reaches the user even when standard input is redirected; the open fails for a process
  // with no controlling terminal.
  tty_ = above_standard_streams(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
  return tty_ >= 0;
}

void Quiz::say(const std::string& text) {
  // A terminal that cannot be written asks nothing more.
  if (!write_whole(tty_, text.data(), text.size())) stopped_ = true;
}

std::string Quiz::wrapped(const std::string& text) const {
  return wrap(text, trace_width(std::getenv("COLUMNS"), tty_));
}

// Returns true with the trimmed line in `answer`, which may be empty or still unreadable, so the
// caller must check it; false means that no question was answered.
bool Quiz::ask(const std::string& before, const std::string& question, const std::string& hint,
               Readable readable, std::string* answer) {
  if (!asking()) return false;
  set_last_words(tty_, "\n" + score());  // from now on, however the run ends
  say(before);
  // The question wrapped, the answer typed after its last line.
  std::string prompt = wrapped(question);
  // Writes over the last character, so `prompt` must not be empty here.
  prompt.back() = ' ';
  for (int tries = 0;; ++tries) {
    std::string line;
    if (!asking() || !read_line(tty_, prompt, &line)) {  // the terminal's end: no more questions
      say("\n");
      stopped_ = true;
      return false;
    }
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r");
    *answer = first == std::string::npos ? "" : line.substr(first, last + 1 - first);
    if (*answer == "q" || *answer == "Q") {
      say("no more questions: the lesson goes on\n");
      stopped_ = true;
      return false;
    }
    // An empty line is accepted at once, without the hint. An unreadable one gets the hint and a
    // second try, whose line is returned whatever it holds.
    if (answer->empty() || readable(*answer) || tries == 1) return true;
    say(wrapped(hint));
  }
}

void Quiz::tell(QuestionKind kind, bool right, bool typed_nothing, const std::string& right_answer,
                const std::string& why, const std::string& note, const AskedQuestion& asked) {
  const int k = static_cast<int>(kind);
  ++asked_[k];
  if (right) {
    ++right_[k];
    say(note.empty() ? "right\n" : wrapped("right: " + note));
  } else {
    say(wrapped(std::string(typed_nothing ? "answer: " : "wrong: ") + right_answer + ": " + why));
    if (!asked.topic.empty()) {
      // What was typed, at most 40 bytes of it, escaped where it could act on the terminal.
      const size_t shown = whole_characters(asked.typed, 40);
      const std::string typed = terminal_safe(std::string_view(asked.typed).substr(0, shown)) +
                                (shown < asked.typed.size() ? "..." : "");
      missed_.push_back("step " + std::to_string(asked.step) + ", " + asked.topic + ": " +
                        right_answer +
                        (typed_nothing ? " (nothing typed)" : " (typed " + typed + ")"));
    }
  }
  set_last_words(tty_, "\n" + score());
}

std::string Quiz::score() const {
  int asked = 0, right = 0;
  for (int k = 0; k < 4; ++k) {
    asked += asked_[k];
    right += right_[k];
  }
  static const char* const kKinds[] = {"out of balance", "cases", "successors", "traversals"};
  // Each kind's count stays whole on its line.
  const size_t width = trace_width(std::getenv("COLUMNS"), tty_);
  std::string kinds, line;
  for (int k = 0; k < 4; ++k) {
    const std::string part = std::string(kKinds[k]) + " " + std::to_string(right_[k]) + " of " +
                             std::to_string(asked_[k]) + (k < 3 ? "," : "");
    if (!line.empty() && line.size() + 1 + part.size() > width) {
      kinds += line + "\n";
      line = "  " + part;
    } else {
      line += (line.empty() ? "" : " ") + part;
    }
  }
  // The questions missed come first, so that the score stays the last line.
  std::string missed;
  if (!missed_.empty()) missed = "missed:\n";
  for (const std::string& question : missed_) missed += wrap("  " + question, width);
  return missed + "quiz: " + std::to_string(right) + " of " + std::to_string(asked) + " right\n" +
         kinds + line + "\n";
}

void Quiz::finish(bool mid_line) {
  // Nothing is said if the terminal was never opened, and a second call does not repeat the score.
  if (tty_ < 0 || finished_) return;
  finished_ = true;
  // The score is about to be said here, so the copy kept for an early end must not follow it.
  drop_last_words();
  const bool was_stopped = stopped_;
  stopped_ = false;  // the score is said even after q
  say((mid_line ? "\n" : "") + score());
  stopped_ = was_stopped;
}
