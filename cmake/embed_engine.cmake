# Writes OUTPUT, a C++ source defining sandbox_engine_text() (see
# src/sandbox_engine.h), from ENGINE, the WebAssembly module, or one without
# it when ENGINE is "". Run as cmake -DENGINE=... -DOUTPUT=... -P this file.
set(pieces "")
if(ENGINE)
  find_program(BASE64 base64 REQUIRED)
  # Pieces of at most 60,000 characters: a string literal longer than 65,536
  # is more than ISO C++ asks a compiler to take.
  execute_process(COMMAND ${BASE64} -w 60000 ${ENGINE} OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\",\n    \"" pieces "\"${text}\", ")
endif()
file(WRITE ${OUTPUT}.new
     "// Made by cmake/embed_engine.cmake from the sandbox's engine.\n"
     "#include \"sandbox_engine.h\"\n\n"
     "namespace {\n\n"
     "const char* const kPieces[] = {\n    ${pieces}nullptr};\n\n"
     "}  // namespace\n\n"
     "SandboxEngineText sandbox_engine_text() noexcept {\n"
     "  return {kPieces, sizeof kPieces / sizeof kPieces[0] - 1};\n"
     "}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
