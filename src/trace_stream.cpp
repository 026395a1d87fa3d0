/*
 * Sends each block to the string or the descriptor, and lets a failed append end the stream for
 * good.
 */
#include "trace_stream.h"

#include <cerrno>
#include <exception>

#include "memory_failure.h"

void TraceStream::write(std::string_view text) noexcept {
  if (!working_ || text.empty()) return;
  if (sink_ == nullptr) {
    write_to_descriptor(text);
    return;
  }
  if (!ran_to_end<std::exception>([&] { sink_->append(text); })) {
    working_ = false;
    error_ = ENOMEM;
  }
}
