// The console in the page's WebAssembly engine, which has no descriptors:
// every dialogue runs on a console in memory (see sandbox_session.h).
#include "console.h"

// Never made in the page: the console on descriptors is console_posix.cpp's.
// Its two calls fail, as a console whose streams are closed would.
void Console::send_to_descriptor(const char* data, size_t size) {
  (void)data;
  (void)size;
  output_failed_ = true;
}

bool Console::refill_from_descriptor() {
  input_ended_ = true;
  return false;
}

Console& standard_console() {
  static Console standard(std::string_view(), nullptr);
  return standard;
}
