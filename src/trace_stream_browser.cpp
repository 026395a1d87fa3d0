// In the page no descriptor leads anywhere: the engine's trace is a string.
#include <cerrno>

#include "trace_stream.h"

void TraceStream::write_to_descriptor(std::string_view text) noexcept {
  (void)text;
  working_ = false;
  error_ = EBADF;
}
