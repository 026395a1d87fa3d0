// What the lesson page carries of its sandbox: the engine, built as
// WebAssembly, in base64 for the page's script (src/page/sandbox*.js) to
// start; or, in a build without the WebAssembly tools, one line that says
// the page has no sandbox.
#ifndef SANDBOX_PAGE_H_
#define SANDBOX_PAGE_H_

#include <string>

// The line a page says in a build without the sandbox.
constexpr char kNoSandbox[] =
    "This build of avl has no sandbox: it was built without the WebAssembly tools "
    "(clang-14, lld-14, wasi-libc, libc++-14-dev-wasm32).";

// Returns the markup that carries the engine, or that says there is none.
std::string sandbox_page_part();

#endif  // SANDBOX_PAGE_H_
