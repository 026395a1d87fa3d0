// What the page carries of its sandbox: the engine's module, whole, in
// base64, where the build made it; the one line that says there is none
// where it did not. Built twice, against this build's engine and against
// none (ENGINE_FILE is the module's path, or "").
#include "sandbox_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string decoded(const std::string& base64) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0, held = 0;
  for (const char c : base64) {
    if (c == '=') break;
    const size_t at = alphabet.find(c);
    EXPECT_NE(at, std::string::npos) << "not base64: " << c;
    held = (held << 6) | static_cast<unsigned>(at);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((held >> bits) & 0xff);
    }
  }
  return bytes;
}

TEST(SandboxPage, CarriesTheEngineWholeOrSaysThereIsNone) {
  std::string part;
  write_sandbox_part([&part](std::string_view piece) { part += piece; });
  const std::string engine_file = ENGINE_FILE;
  if (engine_file.empty()) {
    EXPECT_EQ(sandbox_engine_text().count, 0u);
    EXPECT_EQ(part,
              "<p class=\"no-sandbox\" id=\"no-sandbox\">" + std::string(kNoSandbox) + "</p>\n");
    return;
  }
  std::ifstream in(engine_file, std::ios::binary);
  const std::string module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(module.size(), 1000u);
  const std::string start = "<script type=\"application/wasm;base64\" id=\"sandbox-engine\">";
  const std::string end = "</script>\n";
  ASSERT_EQ(part.substr(0, start.size()), start);
  ASSERT_EQ(part.substr(part.size() - end.size()), end);
  EXPECT_TRUE(decoded(part.substr(start.size(), part.size() - start.size() - end.size())) ==
              module);
  EXPECT_GT(sandbox_engine_text().count, 1u);  // pieces of at most 60,000 characters
}

}  // namespace
