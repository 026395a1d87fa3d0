#include "shell_quote.h"

std::string shell_quoted(std::string_view arg) {
  std::string plain = "'", escaped = "$'";
  bool needs_escapes = false;
  for (const char ch : arg) {
    const auto c = static_cast<unsigned char>(ch);
    plain += ch;
    switch (c) {
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\\':  // literal within plain quotes, escaped within $'...'
        escaped += "\\\\";
        continue;
      case '\'':
        escaped += "\\'";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          static constexpr char kHex[] = "0123456789abcdef";
          escaped += "\\x";
          escaped += kHex[c >> 4];
          escaped += kHex[c & 15];
        } else {
          escaped += ch;
          continue;
        }
    }
    needs_escapes = true;
  }
  return needs_escapes ? escaped + "'" : plain + "'";
}
