#include "quiz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>

#include "descriptors.h"

namespace {

std::string lower_letters(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

}  // namespace

std::string case_named(const std::string& text) {
  const std::string word = lower_letters(text);
  for (const char* name : {"ll", "lr", "rr", "rl"}) {
    const std::string two = name;
    const auto side = [](char c) { return c == 'l' ? std::string("left") : std::string("right"); };
    if (word == two || word == side(two[0]) + side(two[1])) {
      return std::string{static_cast<char>(std::toupper(two[0])),
                         static_cast<char>(std::toupper(two[1]))};
    }
  }
  return "";
}

bool values_typed(const std::string& text, std::vector<int32_t>* values) {
  values->clear();
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end) {
    if (*at == ' ' || *at == ',' || *at == '\t') {
      ++at;
      continue;
    }
    if (*at == '+') ++at;  // from_chars takes no plus sign
    int32_t v = 0;
    const auto [next, error] = std::from_chars(at, end, v);
    if (error != std::errc() || next == at) return false;
    values->push_back(v);
    at = next;
  }
  return true;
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

bool Quiz::ask(const std::string& before, const std::string& question, std::string* answer) {
  if (!asking()) return false;
  say(before + question);
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(tty_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // the terminal's end: no more questions
      say("\n");
      stopped_ = true;
      return false;
    }
    if (c == '\n') break;
    line += c;
  }
  const size_t first = line.find_first_not_of(" \t\r");
  const size_t last = line.find_last_not_of(" \t\r");
  *answer = first == std::string::npos ? "" : line.substr(first, last + 1 - first);
  if (*answer == "q" || *answer == "Q") {
    say("no more questions: the lesson goes on\n");
    stopped_ = true;
    return false;
  }
  return true;
}

void Quiz::tell(QuestionKind kind, bool right, bool typed_nothing, const std::string& right_answer,
                const std::string& why) {
  const int k = static_cast<int>(kind);
  ++asked_[k];
  if (right) {
    ++right_[k];
    say("right\n");
  } else {
    say(std::string(typed_nothing ? "answer: " : "wrong: ") + right_answer + ": " + why + "\n");
  }
}

void Quiz::finish() {
  if (tty_ < 0 || finished_) return;
  finished_ = true;
  int asked = 0, right = 0;
  for (int k = 0; k < 4; ++k) {
    asked += asked_[k];
    right += right_[k];
  }
  static const char* const kKinds[] = {"out of balance", "cases", "successors", "traversals"};
  std::string kinds;
  for (int k = 0; k < 4; ++k) {
    kinds += std::string(k == 0 ? "" : ", ") + kKinds[k] + " " + std::to_string(right_[k]) +
             " of " + std::to_string(asked_[k]);
  }
  const bool was_stopped = stopped_;
  stopped_ = false;  // the score is said even after q
  say("quiz: " + std::to_string(right) + " of " + std::to_string(asked) + " right\n" + kinds +
      "\n");
  stopped_ = was_stopped;
}
