#include "shell_quote.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

void add_hex(std::string* out, unsigned char c) {
  *out += "\\x";
  *out += kHex[c >> 4];
  *out += kHex[c & 15];
}

// Returns the length of the UTF-8 character at the start of `text`, or 0
// when its first byte starts none (a stray or cut byte, an overlong form, a
// surrogate, or past U+10FFFF).
size_t utf8_length(std::string_view text) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xbf) return 0;
  }
  return length;
}

// Returns true when the character of `length` bytes at the start of `text`
// is one a terminal acts on: a C0 control, DEL, or a C1 control (U+0080 to
// U+009F); or when it is no character at all (`length` 0).
bool acts_on_terminal(std::string_view text, size_t length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (length == 0) return true;
  if (length == 1) return lead < 0x20 || lead == 0x7f;
  return length == 2 && lead == 0xc2 && static_cast<unsigned char>(text[1]) <= 0x9f;
}

// Appends `text` to `*out` with each such character as C escapes (\n and \t
// by name, others as \xHH for each byte) and backslashes doubled; `quote`,
// when not 0, is escaped too. Returns true when anything needed escaping.
bool add_escaped(std::string* out, std::string_view text, char quote) {
  bool any = false;
  while (!text.empty()) {
    const size_t length = utf8_length(text);
    const size_t taken = length == 0 ? 1 : length;
    const char c = text[0];
    if (acts_on_terminal(text, length)) {
      if (c == '\n') {
        *out += "\\n";
      } else if (c == '\t') {
        *out += "\\t";
      } else {
        for (size_t i = 0; i < taken; ++i) add_hex(out, static_cast<unsigned char>(text[i]));
      }
      any = true;
    } else if (c == '\\') {
      *out += "\\\\";
    } else if (quote != 0 && c == quote) {
      *out += '\\';
      *out += c;
      any = true;
    } else {
      out->append(text.substr(0, taken));
    }
    text.remove_prefix(taken);
  }
  return any;
}

}  // namespace

std::string shell_quoted(std::string_view arg) {
  std::string escaped = "$'";
  if (!add_escaped(&escaped, arg, '\'')) return "'" + std::string(arg) + "'";
  return escaped + "'";
}

std::string terminal_safe(std::string_view text) {
  std::string escaped;
  if (!add_escaped(&escaped, text, 0)) return std::string(text);
  return escaped;
}

size_t whole_characters(std::string_view text, size_t limit) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = utf8_length(text.substr(at));
    const size_t taken = length == 0 ? 1 : length;
    if (at + taken > limit) break;
    at += taken;
  }
  return at;
}
