#include "free_heap.h"

// A WebAssembly module's memory never shrinks.
bool return_free_heap() noexcept { return false; }
