// The page's sandbox engine (the engine built as WebAssembly, avl_engine.wasm)
// as the program carries it: the build embeds the module where the
// distribution's WebAssembly tools are installed (cmake/sandbox_engine.cmake),
// and nothing where they are not.
#ifndef SANDBOX_ENGINE_H_
#define SANDBOX_ENGINE_H_

#include <cstddef>

// The module's bytes in base64, as the page carries them, in pieces: none
// in a build without the sandbox.
struct SandboxEngineText {
  const char* const* pieces;
  size_t count;
};

SandboxEngineText sandbox_engine_text() noexcept;

#endif  // SANDBOX_ENGINE_H_
