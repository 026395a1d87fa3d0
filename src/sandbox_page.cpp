#include "sandbox_page.h"

#include "sandbox_engine.h"

std::string sandbox_page_part() {
  const std::string engine = sandbox_engine_base64();
  if (engine.empty()) return std::string("<p class=\"no-sandbox\">") + kNoSandbox + "</p>\n";
  // Base64 holds no '<', so nothing in it can end the element.
  return "<script type=\"application/wasm;base64\" id=\"sandbox-engine\">" + engine + "</script>\n";
}
