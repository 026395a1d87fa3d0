#include "quiz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "descriptors.h"
#include "last_words.h"
#include "shell_quote.h"
#include "terminal_keys.h"
#include "trace_terminal.h"
#include "trace_words.h"

namespace {

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The words of an answer: its runs of letters, in small letters, and its
// numbers. A sign belongs to a number only where it does not follow a
// letter or digit, so "1-2" is two numbers and "-2" one.
struct Words {
  std::vector<std::string> letters;
  std::vector<int32_t> numbers;
  bool unreadable_number = false;  // one past the 32-bit range
};

Words words_of(const std::string& text) {
  Words words;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin; at < end;) {
    if (is_letter(*at)) {
      std::string word;
      for (; at < end && is_letter(*at); ++at) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(*at)));
      }
      words.letters.push_back(word);
      continue;
    }
    const bool signed_number = (*at == '-' || *at == '+') && at + 1 < end && is_digit(at[1]) &&
                               (at == begin || !(is_letter(at[-1]) || is_digit(at[-1])));
    if (is_digit(*at) || signed_number) {
      const char* digits = *at == '+' ? at + 1 : at;  // from_chars takes no plus sign
      int32_t v = 0;
      const auto [next, error] = std::from_chars(digits, end, v);
      if (error == std::errc()) {
        words.numbers.push_back(v);
      } else {
        words.unreadable_number = true;
      }
      at = digits + 1;
      while (at < end && is_digit(*at)) ++at;
      continue;
    }
    ++at;
  }
  return words;
}

// Returns 'L' or 'R' for a word that names a side, else 0.
char side_named(const std::string& word) {
  if (word == "left" || word == "l") return 'L';
  if (word == "right" || word == "r") return 'R';
  return 0;
}

}  // namespace

std::string case_named(const std::string& text) {
  const std::vector<std::string> letters = words_of(text).letters;
  std::string found;
  bool several = false;
  const auto name = [&](char first, char second) {
    const std::string named{first, second};
    if (!found.empty() && found != named) several = true;
    found = named;
  };
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::string& w = letters[i];
    if (w.size() == 2 && side_named(w.substr(0, 1)) != 0 && side_named(w.substr(1)) != 0) {
      name(side_named(w.substr(0, 1)), side_named(w.substr(1)));  // "lr"
      continue;
    }
    for (const char* first : {"left", "right"}) {
      for (const char* second : {"left", "right"}) {
        if (w == std::string(first) + second) name(side_named(first), side_named(second));
      }
    }
    if (i + 1 < letters.size() && side_named(w) != 0 && side_named(letters[i + 1]) != 0) {
      name(side_named(w), side_named(letters[i + 1]));  // "left right"
    }
  }
  return several ? "" : found;
}

bool values_typed(const std::string& text, std::vector<int32_t>* values) {
  Words words = words_of(text);
  *values = std::move(words.numbers);
  return !values->empty() && !words.unreadable_number;
}

NodeAnswer node_named(const std::string& text) {
  const Words words = words_of(text);
  bool none = false;
  for (const std::string& w : words.letters) {
    none = none || w == "none" || w == "no" || w == "nothing" || w == "nil" || w == "null";
  }
  NodeAnswer answer;
  if (words.unreadable_number) return answer;
  if (words.numbers.size() == 1 && !none) {
    answer.kind = NodeAnswer::Kind::value;
    answer.value = words.numbers[0];
  } else if (words.numbers.empty() && none) {
    answer.kind = NodeAnswer::Kind::none;
  }
  return answer;
}

Quiz::~Quiz() {
  if (tty_ >= 0) close(tty_);
}

bool Quiz::open() {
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

bool Quiz::ask(const std::string& before, const std::string& question, const std::string& hint,
               Readable readable, std::string* answer) {
  if (!asking()) return false;
  set_last_words(tty_, "\n" + score());  // from now on, however the run ends
  say(before);
  // The question wrapped, the answer typed after its last line.
  std::string prompt = wrapped(question);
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
  if (tty_ < 0 || finished_) return;
  finished_ = true;
  drop_last_words();
  const bool was_stopped = stopped_;
  stopped_ = false;  // the score is said even after q
  say((mid_line ? "\n" : "") + score());
  stopped_ = was_stopped;
}
