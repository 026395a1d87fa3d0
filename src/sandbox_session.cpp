#include "sandbox_session.h"

#include <memory>

#include "avl_tree.h"
#include "console.h"
#include "menu_loop.h"
#include "trace.h"

SandboxRun run_sandbox_dialogue(std::string_view input) {
  SandboxRun run;
  node* root = nullptr;
  {
    // On the heap: a console's buffers are larger than a module's stack.
    const auto io = std::make_unique<Console>(input, &run.dialogue);
    const ConsoleScope scope(*io);
    // Width 0, as the program's: JSON records do not depend on it. The stream
    // is no terminal shared with the dialogue, as a file or a pipe is not.
    Trace trace(TraceFormat::json, 0, &run.records, false);
    run.status = menu_loop(root, trace.ready() ? trace.hooks() : MenuHooks{});
    io->flush();
  }
  destroy_tree(root);
  return run;
}
