// What the lesson page carries of its sandbox: the engine, built as
// WebAssembly, in base64 for the page's script (src/page/sandbox*.js) to
// start; or, in a build without the WebAssembly tools, one line that says
// the page has no sandbox.
#ifndef SANDBOX_PAGE_H_
#define SANDBOX_PAGE_H_

#include <string_view>

#include "sandbox_engine.h"

// The line a page says in a build without the sandbox.
constexpr std::string_view kNoSandbox =
    "This build of avl has no sandbox: it was built without the WebAssembly tools "
    "(clang-14, lld-14, wasi-libc, libc++-14-dev-wasm32).";

// Hands `write` the markup that carries the engine, or that says there is
// none, piece by piece, taking no memory: the page ends with it even where
// memory ran out.
template <typename Write>
void write_sandbox_part(Write write) {
  const SandboxEngineText engine = sandbox_engine_text();
  if (engine.count == 0) {
    write("<p class=\"no-sandbox\" id=\"no-sandbox\">");
    write(kNoSandbox);
    write("</p>\n");
    return;
  }
  // Base64 holds no '<', so nothing in it can end the element.
  write("<script type=\"application/wasm;base64\" id=\"sandbox-engine\">");
  for (size_t i = 0; i < engine.count; ++i) write(std::string_view(engine.pieces[i]));
  write("</script>\n");
}

#endif  // SANDBOX_PAGE_H_
