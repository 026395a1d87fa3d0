// One dialogue run wholly in memory, with the JSON trace: what the page's
// sandbox runs in its WebAssembly engine for the operations a learner types.
// It is the program's own path for `avl --trace=json --html=FILE`: the same
// menu loop, tree, trace and page view, so the records are byte for byte
// those the program writes on standard error for the same input, and the
// page's records (each step with practise's questions before it, each
// pass's exchange) those its page carries.
#ifndef SANDBOX_SESSION_H_
#define SANDBOX_SESSION_H_

#include <string>
#include <string_view>

struct SandboxRun {
  std::string dialogue;      // what the program writes on standard output
  std::string records;       // what `--trace=json` writes on standard error
  std::string page_records;  // the records of the page of `--html`, one a line
  int status = 0;            // the exit status
};

// Runs the dialogue whose answers are `input`, from an empty tree.
SandboxRun run_sandbox_dialogue(std::string_view input);

#endif  // SANDBOX_SESSION_H_
