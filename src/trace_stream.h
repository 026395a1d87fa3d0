// Where the trace's blocks go: a descriptor (standard error), or a string in
// tests. The trace is an extra for the learner, so nothing that happens to its
// stream may end or hold up the dialogue beyond what the stream forces:
//   - a write that fails (reader gone, file too large, disk full, closed)
//     stops the trace for good; the dialogue goes on;
//   - SIGPIPE and SIGXFSZ that such a write raises are caught and discarded,
//     so they cannot kill the process; the same signals raised by standard
//     output keep their usual effect;
//   - a non-blocking stream that is full is waited out, and a partial write
//     is continued, so no block is lost or written twice.
#ifndef TRACE_STREAM_H_
#define TRACE_STREAM_H_

#include <cstddef>
#include <string>
#include <string_view>

class TraceStream {
 public:
  // Writes to `fd`.
  explicit TraceStream(int fd) : fd_(fd) {}
  // Appends to `*sink`.
  explicit TraceStream(std::string* sink) : sink_(sink) {}

  // Writes `text` whole, unless the stream has failed; never throws.
  void write(std::string_view text) noexcept;

  // Returns false once a write has failed: later text goes nowhere.
  bool working() const { return working_; }

  // Returns the descriptor written to, or -1 for a string.
  int fd() const { return fd_; }

  // Returns the error that stopped the stream (ENOSPC when a write wrote
  // nothing, ENOMEM for a string), 0 while it works.
  int error() const { return error_; }

 private:
  // Writes `text` whole to the descriptor: trace_stream_posix.cpp, or, in
  // the page's engine, trace_stream_browser.cpp, where there is none.
  void write_to_descriptor(std::string_view text) noexcept;

  int fd_ = -1;
  std::string* sink_ = nullptr;
  bool working_ = true;
  int error_ = 0;
};

#endif  // TRACE_STREAM_H_
