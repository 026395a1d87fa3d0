// What the page carries of its sandbox: the engine's module, whole, in
// base64, where the build made it; the one line that says there is none
// where it did not. Built twice, against this build's engine and against
// none (ENGINE_FILE is the module's path, or "").
#include "sandbox_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "sandbox_engine.h"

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
  const std::string part = sandbox_page_part();
  const std::string engine_file = ENGINE_FILE;
  if (engine_file.empty()) {
    EXPECT_EQ(sandbox_engine_base64(), "");
    EXPECT_EQ(part, std::string("<p class=\"no-sandbox\">") + kNoSandbox + "</p>\n");
    return;
  }
  std::ifstream in(engine_file, std::ios::binary);
  const std::string module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(module.size(), 1000u);
  EXPECT_TRUE(decoded(sandbox_engine_base64()) == module);
  const std::string start = "<script type=\"application/wasm;base64\" id=\"sandbox-engine\">";
  ASSERT_EQ(part.substr(0, start.size()), start);
  EXPECT_EQ(part.substr(start.size(), part.size() - start.size() - 10), sandbox_engine_base64());
  EXPECT_EQ(part.substr(part.size() - 10), "</script>\n");
}

}  // namespace
