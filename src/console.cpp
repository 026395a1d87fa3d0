#include "console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "digit_run.h"

namespace {

// The console a ConsoleScope put in place, or nullptr for the standard one.
// Global as standard input and output are: the dialogue, the trace and the
// diagnostics all reach the one console without it being passed down.
Console* current_console = nullptr;

}  // namespace

Console::Console(std::string_view input, std::string* output)
    : memory_input_(input), memory_output_(output) {}

Console::~Console() { flush(); }

void Console::write_slow(std::string_view text) {
  flush();
  if (text.size() >= kOutputSize) {
    send(text.data(), text.size());
    return;
  }
  std::memcpy(out_, text.data(), text.size());
  out_len_ = text.size();
}

void Console::flush() {
  send(out_, out_len_);
  out_len_ = 0;
}

void Console::fail(const char* what, int error) {
  if (failed()) return;  // The first failure is the one to report.
  failure_ = std::string(what) + ": " + std::strerror(error);
}

void Console::send(const char* data, size_t size) {
  if (size > 0) last_sent_ = data[size - 1];
  sent_ += size;
  if (output_fd_ >= 0) {
    send_to_descriptor(data, size);
  } else if (memory_output_ != nullptr) {
    memory_output_->append(data, size);
  }
}

bool Console::refill() {
  in_pos_ = in_end_ = 0;
  if (input_ended_) return false;
  if (input_fd_ >= 0) return refill_from_descriptor();
  size_t n = std::min(memory_input_.size(), kInputSize);
  std::memcpy(in_, memory_input_.data(), n);
  memory_input_.remove_prefix(n);
  in_end_ = n;
  input_ended_ = n == 0;
  return n > 0;
}

bool Console::skip_space() {
  for (;;) {
    const char* p = in_ + in_pos_;
    const char* end = in_ + in_end_;
    while (p != end && is_input_space(static_cast<unsigned char>(*p))) ++p;
    in_pos_ = static_cast<size_t>(p - in_);
    if (p != end) return true;
    if (!refill()) return false;
  }
}

Console::Read Console::read_int(int32_t* value) {
  out_of_range_ = false;
  if (failed() || !skip_space()) return ended();
  bool negative = false;
  const size_t start = in_pos_;
  int c = peek();
  const bool sign = c == '-' || c == '+';
  if (sign) {
    negative = c == '-';
    ++in_pos_;
    c = peek();
    if (failed()) return Read::failed;
  }
  if (c < 0 || !is_input_digit(static_cast<unsigned char>(c))) {
    keep_unreadable_word(!sign ? '\0' : negative ? '-' : '+', false);
    return Read::not_a_number;
  }
  int64_t magnitude = 0;
  // A number may span refills: the part of its text before each is kept, in
  // case the number turns out out of range (rare: once a buffer at most).
  size_t from = start;
  bool spanned = false;
  if (sign && in_pos_ != start + 1) {  // the sign was before a refill
    unreadable_[0] = negative ? '-' : '+';
    unreadable_length_ = 1;
    from = 0;
    spanned = true;
  }
  for (;;) {
    in_pos_ += read_digits(in_ + in_pos_, in_ + in_end_, &magnitude);
    if (in_pos_ != in_end_) break;
    keep_unreadable(from, in_end_, spanned);
    from = 0;
    spanned = true;
    if (!refill()) break;
  }
  if (failed()) return Read::failed;  // The number may have gone on.
  const int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) {
    out_of_range_ = true;
    keep_unreadable(from, in_pos_, spanned);
    keep_unreadable_word('\0', true);
    return Read::not_a_number;
  }
  *value = static_cast<int32_t>(signed_value);
  return Read::ok;
}

void Console::keep_unreadable(size_t from, size_t to, bool more) {
  if (!more) unreadable_length_ = 0, unreadable_cut_ = false;
  if (unreadable_cut_) return;
  const size_t room = kUnreadableKept - unreadable_length_;
  const size_t size = to - from;
  if (size > 0) std::memcpy(unreadable_ + unreadable_length_, in_ + from, std::min(room, size));
  unreadable_length_ += std::min(room, size);
  if (size <= room) return;
  // The cut falls before a character, not inside one: a UTF-8 character's
  // continuation bytes (10xxxxxx, at most three) go with it.
  size_t cut = kUnreadableKept - 3;
  for (int back = 0;
       back < 3 && cut > 0 && (static_cast<unsigned char>(unreadable_[cut]) & 0xC0) == 0x80; ++back)
    --cut;
  std::memcpy(unreadable_ + cut, "...", 3);
  unreadable_length_ = cut + 3;
  unreadable_cut_ = true;
}

void Console::keep_unreadable_word(char sign, bool more) {
  if (!more) unreadable_length_ = 0;
  if (sign != '\0' && unreadable_length_ < kUnreadableKept)
    unreadable_[unreadable_length_++] = sign;
  // No further than the text kept, and one byte to tell it was cut.
  const size_t last = std::min(in_end_, in_pos_ + kUnreadableKept + 1);
  size_t end = in_pos_;
  while (end != last && !is_input_space(static_cast<unsigned char>(in_[end]))) ++end;
  keep_unreadable(in_pos_, end, true);
}

Console::Read Console::read_char(char* byte) {
  if (failed() || !skip_space()) return ended();
  *byte = in_[in_pos_++];
  return Read::ok;
}

Console& console() {
  if (current_console != nullptr) return *current_console;
  return standard_console();
}

ConsoleScope::ConsoleScope(Console& replacement) : previous_(current_console) {
  current_console = &replacement;
}

ConsoleScope::~ConsoleScope() { current_console = previous_; }
