#include "diagnostics.h"

// The page's engine has no standard error: its diagnostics, like its trace,
// would be said through the records (see sandbox_session.h).
void write_to_standard_error(const char* text, size_t size) noexcept {
  (void)text;
  (void)size;
}
