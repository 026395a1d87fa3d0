// The program's console: the one place that reads answers and writes text.
//
// Output is kept in a buffer and leaves the process only when the buffer is
// full, when the program is about to wait for input that has not arrived yet,
// and at exit. A person at a terminal or a front end on a pipe therefore sees
// every prompt before it is answered, while a script whose answers are
// already waiting costs one write per buffer, not one per prompt.
//
// Reading follows scanf's "%d" and " %c" over one stream of bytes: leading
// white space is skipped, whatever follows the item stays for the next read.
//
// A stream that fails (any error but EINTR and EAGAIN, which are retried and
// waited out) is never mistaken for end of input: the console remembers the
// first failure, drops all later output, and every later read says `failed`.
#ifndef CONSOLE_H_
#define CONSOLE_H_

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The C locale's white space, which the reads skip: blank, and \t \n \v \f \r,
// which are adjacent.
inline bool is_input_space(unsigned char c) {
  return c == ' ' || static_cast<unsigned>(c - '\t') < 5;
}

inline bool is_input_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The system calls a console on descriptors makes (console_syscalls.h), and
// the real ones. A console on descriptors is made on a POSIX system only
// (console_posix.cpp); the page's WebAssembly engine has consoles in memory.
struct ConsoleSyscalls;
extern const ConsoleSyscalls kSystemCalls;

class Console {
 public:
  enum class Read {
    ok,
    not_a_number,  // no digit after the optional sign, or out of 32-bit range
    end_of_input,
    failed,  // the input could not be read, or the output could not be written
  };

  // A console that reads `input_fd` and writes `output_fd`.
  Console(int input_fd, int output_fd, const ConsoleSyscalls& calls = kSystemCalls);
  // A console that reads `input`, which must outlive it, and appends its
  // output to `*output` (or discards it when `output` is null).
  Console(std::string_view input, std::string* output);
  ~Console();

  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void write(std::string_view text) {
    if (text.size() > kOutputSize - out_len_) {
      write_slow(text);
      return;
    }
    std::memcpy(out_ + out_len_, text.data(), text.size());
    out_len_ += text.size();
  }

  // Writes `text` when it fits in the buffer as it stands, so that nothing
  // is sent; returns false, writing nothing, where it does not.
  bool write_if_room(std::string_view text) {
    if (text.size() > kOutputSize - out_len_) return false;
    std::memcpy(out_ + out_len_, text.data(), text.size());
    out_len_ += text.size();
    return true;
  }

  // Writes the first `size` bytes of `text`, which holds kPaddedSize, by
  // one copy of all of them where they fit: the cost is the same whatever
  // `size` is, so a caller picking among texts of different sizes needs no
  // branch. REQUIRES: size <= kPaddedSize.
  static constexpr size_t kPaddedSize = 16;
  void write_padded(const char (&text)[kPaddedSize], size_t size) {
    if (kOutputSize - out_len_ < kPaddedSize) {
      write({text, size});
      return;
    }
    std::memcpy(out_ + out_len_, text, kPaddedSize);
    out_len_ += size;
  }

  // Writes `value` in decimal followed by one blank, as printf("%d ").
  void write_value(int32_t value) {
    if (kOutputSize - out_len_ < kValueWidth) flush();
    char* end = std::to_chars(out_ + out_len_, out_ + kOutputSize, value).ptr;
    *end++ = ' ';
    out_len_ = static_cast<size_t>(end - out_);
  }

  // Writes each of `values` as write_value() does, checking the room once
  // where the whole run fits.
  void write_values(const int32_t* values, size_t count) {
    if (count > (kOutputSize - out_len_) / kValueWidth) {
      for (size_t i = 0; i < count; ++i) write_value(values[i]);
      return;
    }
    char* at = out_ + out_len_;
    for (size_t i = 0; i < count; ++i) {
      at = std::to_chars(at, out_ + kOutputSize, values[i]).ptr;
      *at++ = ' ';
    }
    out_len_ = static_cast<size_t>(at - out_);
  }

  // Sends everything written so far on its way.
  void flush();

  // Returns how many bytes have been written so far, sent or not: a mark
  // for written_since().
  uint64_t written() const { return sent_ + out_len_; }
  // Returns the bytes written since `mark` that are still in the buffer;
  // `*whole` tells whether that is all of them.
  std::string_view written_since(uint64_t mark, bool* whole) const {
    *whole = mark >= sent_;
    const size_t from = *whole ? static_cast<size_t>(mark - sent_) : 0;
    return {out_ + from, out_len_ - from};
  }

  // Returns the input already read from the stream but not yet consumed.
  // Looking changes nothing: the reads below still take these bytes.
  std::string_view waiting() const { return {in_ + in_pos_, in_end_ - in_pos_}; }

  // Consumes the first `count` bytes of waiting(), which must hold them, as
  // reads would have: for answers the caller already read from there.
  void take_waiting(size_t count) { in_pos_ += count; }

  // Returns true when nothing has been written yet or the last byte written
  // was a line break: someone sharing the terminal may start a line here.
  bool at_line_start() const {
    return out_len_ > 0 ? out_[out_len_ - 1] == '\n' : last_sent_ == '\n';
  }

  // Returns true once a read or a write has failed.
  bool failed() const { return !failure_.empty(); }
  // Returns what failed, as "read error: <reason>" or "write error: <reason>";
  // empty while nothing has.
  const std::string& failure() const { return failure_; }

  // Reads a decimal integer as scanf("%d"). On not_a_number a sign that was
  // read is consumed, the digits of an out-of-range number too, nothing else;
  // a sign that ends the input is not_a_number, and the next read ends.
  Read read_int(int32_t* value);

  // Returns true when the last read_int met digits beyond the 32-bit range
  // (and consumed them all).
  bool last_number_out_of_range() const { return out_of_range_; }

  // After a read_int that said not_a_number (until the next read_int),
  // returns the text it met, as it was typed: the sign and digits it took,
  // and what follows them up to white space, which stays for the next read
  // ("+", "99999999999", "abc"); at most kUnreadableKept bytes of it, the
  // last three "..." when cut (never inside a UTF-8 character). Kept on that path alone, so that a
  // readable number costs nothing more.
  std::string_view unreadable_text() const { return {unreadable_, unreadable_length_}; }
  static constexpr size_t kUnreadableKept = 48;

  // Reads one byte after skipping white space, as scanf(" %c").
  Read read_char(char* byte);

 private:
  static constexpr size_t kInputSize = 1 << 16;
  static constexpr size_t kOutputSize = 1 << 16;
  static constexpr size_t kValueWidth = 12;  // "-2147483648 "

  // Returns the next input byte without consuming it, or -1 at end of input.
  int peek() {
    if (in_pos_ == in_end_ && !refill()) return -1;
    return static_cast<unsigned char>(in_[in_pos_]);
  }
  // Skips white space; returns false at end of input.
  bool skip_space();
  // Reads more input, flushing first if the read would wait; returns false at
  // end of input.
  bool refill();
  // Returns what a read that met no more input reports.
  Read ended() const { return failed() ? Read::failed : Read::end_of_input; }
  void write_slow(std::string_view text);
  void send(const char* data, size_t size);
  // The descriptors' side of send() and refill(), in console_posix.cpp.
  void send_to_descriptor(const char* data, size_t size);
  bool refill_from_descriptor();
  // Blocks until `fd` is ready for `events` (after EAGAIN on a non-blocking fd).
  void wait_for(int fd, short events);
  void fail(const char* what, int error);
  // Keeps in unreadable_text() the bytes [from, to) of the input buffer,
  // after what is kept when `more` (a number that ran past a refill).
  void keep_unreadable(size_t from, size_t to, bool more);
  // Keeps in unreadable_text() what a read that met no number took (the
  // sign `sign`, or nothing when 0), and the text after it up to white
  // space, which it left.
  void keep_unreadable_word(char sign, bool more);

  const ConsoleSyscalls* calls_ = nullptr;  // a console on descriptors only
  std::string failure_;
  bool output_failed_ = false;
  char last_sent_ = '\n';  // the last byte handed to send()
  uint64_t sent_ = 0;      // the bytes handed to send()
  int input_fd_ = -1;      // -1: input comes from memory_input_
  int output_fd_ = -1;     // -1: output goes to memory_output_
  std::string_view memory_input_;
  std::string* memory_output_ = nullptr;
  bool input_ended_ = false;
  bool out_of_range_ = false;
  size_t unreadable_length_ = 0;
  bool unreadable_cut_ = false;  // "..." ends unreadable_: nothing more joins it
  char unreadable_[kUnreadableKept];

  size_t in_pos_ = 0;
  size_t in_end_ = 0;
  size_t out_len_ = 0;
  char in_[kInputSize];
  char out_[kOutputSize];
};

// Returns the console the program talks through: standard input and output
// unless a ConsoleScope has put another one in place.
Console& console();

// Returns the console on standard input and output (in the page's engine, an
// empty one in memory): console_posix.cpp or console_browser.cpp.
Console& standard_console();

// Routes console() to another console for the life of the scope (used by
// tests and the fuzzer to run the dialogue in memory).
class ConsoleScope {
 public:
  explicit ConsoleScope(Console& replacement);
  ~ConsoleScope();
  ConsoleScope(const ConsoleScope&) = delete;
  ConsoleScope& operator=(const ConsoleScope&) = delete;

 private:
  Console* previous_;
};

#endif  // CONSOLE_H_
