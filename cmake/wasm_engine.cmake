# The page's sandbox engine as a WebAssembly module, avl_engine.wasm: the
# engine library built for the browser, and the functions the page's script
# calls (src/sandbox_exports.cpp). Configured with the toolchain file
# cmake/wasm32-wasi.cmake (the `wasm` preset).
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE MinSizeRel)
endif()
add_compile_options(-Wall -Wextra -Wpedantic)
if(AVL_WERROR)
  add_compile_options(-Werror)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/engine.cmake)
avl_engine_library(avl_engine browser)

add_executable(avl_engine_module ${PROJECT_SOURCE_DIR}/src/sandbox_exports.cpp)
target_link_libraries(avl_engine_module PRIVATE avl_engine)
set_target_properties(avl_engine_module PROPERTIES OUTPUT_NAME avl_engine SUFFIX .wasm)
# A library for the page's script: no main, its functions exported by name.
target_link_options(avl_engine_module PRIVATE -mexec-model=reactor -Wl,--strip-all)
