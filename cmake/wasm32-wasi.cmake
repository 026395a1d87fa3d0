# Builds for WebAssembly (wasm32-wasi) with the distribution's own tools:
# Debian's clang-14, lld-14, wasi-libc and libc++-14-dev-wasm32 (with
# libc++abi-14-dev-wasm32 and libclang-rt-14-dev-wasm32). clang 14 does not
# find their headers and libraries by itself, so they are named here.
set(CMAKE_SYSTEM_NAME Generic)  # CMake knows no WASI system
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

set(wasi_libcxx /usr/lib/llvm-14/include/wasm32-wasi/c++/v1)
# That libc++ is built without exceptions: so is everything here.
set(CMAKE_CXX_FLAGS_INIT
    "-fno-exceptions -nostdinc++ -isystem ${wasi_libcxx} -isystem /usr/include/wasm32-wasi")
# (-nostdinc++ has nothing to do when linking.)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-L/usr/lib/wasm32-wasi -L/usr/lib/llvm-14/lib/wasm32-wasi -Wno-unused-command-line-argument")
# A trial compile links no program the toolchain can run.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
