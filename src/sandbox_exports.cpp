// The WebAssembly engine's functions for the page's script (the module is a
// reactor: the script calls `_initialize` once, then these). The script
// writes a dialogue's answers into the buffer avl_input() returns, calls
// avl_run(), and reads the texts back from the module's memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lesson_drill.h"
#include "sandbox_session.h"

// Exported by name from the module; a native build of the browser's engine
// (for its tests and checks) has them as plain C functions.
#if defined(__wasm__)
#define AVL_EXPORT(name) extern "C" __attribute__((export_name(name)))
#else
#define AVL_EXPORT(name) extern "C"
#endif

namespace {

// What one of the script's calls leaves for the next: the exports are plain
// C functions, called one at a time, so the module keeps it here.
std::string input;
SandboxRun last_run;
std::string drill;

}  // namespace

// Returns room for `size` bytes of answers, kept until the next call.
AVL_EXPORT("avl_input") char* avl_input(size_t size) {
  input.assign(size, '\0');
  return input.data();
}

// Runs the dialogue on the answers; returns its exit status.
AVL_EXPORT("avl_run") int avl_run() {
  last_run = run_sandbox_dialogue(input);
  return last_run.status;
}

// The last run's JSON records and dialogue, valid until the next avl_run().
AVL_EXPORT("avl_records") const char* avl_records() { return last_run.records.data(); }
AVL_EXPORT("avl_records_size") size_t avl_records_size() { return last_run.records.size(); }
// The page's records of the last run (page_records.h), valid as long.
AVL_EXPORT("avl_page_records") const char* avl_page_records() {
  return last_run.page_records.data();
}
AVL_EXPORT("avl_page_records_size") size_t avl_page_records_size() {
  return last_run.page_records.size();
}
AVL_EXPORT("avl_dialogue") const char* avl_dialogue() { return last_run.dialogue.data(); }
AVL_EXPORT("avl_dialogue_size") size_t avl_dialogue_size() { return last_run.dialogue.size(); }

// Makes the answers of the drill of `operations` operations (1 to
// kMaxDrill) from `seed`, as `avl --drill=N:SEED` runs it; returns their
// size, their bytes at avl_drill_text(), valid until the next call.
AVL_EXPORT("avl_drill") size_t avl_drill(int operations, uint32_t seed) {
  drill = operations >= 1 && operations <= kMaxDrill ? drill_lesson(operations, seed) : "";
  return drill.size();
}
AVL_EXPORT("avl_drill_text") const char* avl_drill_text() { return drill.data(); }
