// The page's sandbox engine (the engine built as WebAssembly, avl_engine.wasm)
// as the program carries it: the build embeds the module where the
// distribution's WebAssembly tools are installed (cmake/sandbox_engine.cmake),
// and nothing where they are not.
#ifndef SANDBOX_ENGINE_H_
#define SANDBOX_ENGINE_H_

#include <string>

// Returns the module's bytes in base64, as the page carries them; empty when
// this build has no sandbox.
std::string sandbox_engine_base64();

#endif  // SANDBOX_ENGINE_H_
