# The page's sandbox engine in the program's build. Where the distribution's
# WebAssembly tools are installed (Debian's clang-14, lld-14, wasi-libc,
# libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32;
# packaging/install-prerequisites installs them), the engine is built as
# WebAssembly in build/.../wasm (as the `wasm` preset builds it) and embedded
# in avl; where any is missing, avl is built without it and its page says so.
# Sets AVL_ENGINE_WASM to the module's path, or "" without one.
option(AVL_SANDBOX "Build the page's sandbox engine where its tools are installed" ON)
set(AVL_ENGINE_WASM "")
set(sandbox_missing "")
if(AVL_SANDBOX)
  find_program(AVL_WASM_CLANG clang++-14)
  find_program(AVL_WASM_LD NAMES wasm-ld-14 wasm-ld PATHS /usr/lib/llvm-14/bin)
  file(GLOB wasm_builtins /usr/lib/llvm-14/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
  foreach(need AVL_WASM_CLANG:clang-14 AVL_WASM_LD:lld-14)
    string(REPLACE ":" ";" need "${need}")
    list(GET need 0 variable)
    list(GET need 1 package)
    if(NOT ${variable})
      list(APPEND sandbox_missing ${package})
    endif()
  endforeach()
  foreach(need /usr/lib/wasm32-wasi/libc.a:wasi-libc
               /usr/lib/llvm-14/lib/wasm32-wasi/libc++.a:libc++-14-dev-wasm32
               /usr/lib/llvm-14/lib/wasm32-wasi/libc++abi.a:libc++abi-14-dev-wasm32)
    string(REPLACE ":" ";" need "${need}")
    list(GET need 0 file)
    list(GET need 1 package)
    if(NOT EXISTS ${file})
      list(APPEND sandbox_missing ${package})
    endif()
  endforeach()
  if(NOT wasm_builtins)
    list(APPEND sandbox_missing libclang-rt-14-dev-wasm32)
  endif()
  if(sandbox_missing)
    list(JOIN sandbox_missing ", " missing_text)
    message(STATUS "The page's sandbox is left out: its WebAssembly tools are missing (${missing_text})")
  else()
    include(ExternalProject)
    set(AVL_ENGINE_WASM ${PROJECT_BINARY_DIR}/wasm/avl_engine.wasm)
    ExternalProject_Add(sandbox_engine_module
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${PROJECT_BINARY_DIR}/wasm
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
                 -DCMAKE_BUILD_TYPE=MinSizeRel -DAVL_WERROR=${AVL_WERROR}
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${AVL_ENGINE_WASM})
  endif()
endif()

set(engine_source ${PROJECT_BINARY_DIR}/sandbox_engine_data.cpp)
add_custom_command(OUTPUT ${engine_source}
  COMMAND ${CMAKE_COMMAND} -DENGINE=${AVL_ENGINE_WASM} -DOUTPUT=${engine_source}
          -P ${PROJECT_SOURCE_DIR}/cmake/embed_engine.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/embed_engine.cmake ${AVL_ENGINE_WASM}
  COMMENT "Embedding the page's sandbox engine")
add_library(sandbox_engine STATIC ${engine_source})
target_include_directories(sandbox_engine PUBLIC ${PROJECT_SOURCE_DIR}/src)
if(AVL_ENGINE_WASM)
  add_dependencies(sandbox_engine sandbox_engine_module)
endif()
