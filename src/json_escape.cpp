#include "json_escape.h"

#include "utf8_text.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes \uXXXX for `unit` at `out`; returns the bytes written, 6.
size_t put_unit(char* out, char32_t unit) {
  out[0] = '\\';
  out[1] = 'u';
  for (int i = 0; i < 4; ++i) out[2 + i] = kHex[(unit >> (12 - 4 * i)) & 15];
  return 6;
}

// Writes `c` as one \u escape, or two surrogates beyond U+FFFF.
std::string_view escaped(char32_t c, char* scratch) {
  if (c < 0x10000) return {scratch, put_unit(scratch, c)};
  const char32_t above = c - 0x10000;
  const size_t high = put_unit(scratch, 0xd800 + (above >> 10));
  return {scratch, high + put_unit(scratch + high, 0xdc00 + (above & 0x3ff))};
}

}  // namespace

size_t next_json_piece(std::string_view text, char* scratch, std::string_view* escape) {
  const auto lead = static_cast<unsigned char>(text[0]);
  switch (lead) {
    case '"':
      *escape = "\\\"";
      return 1;
    case '\\':
      *escape = "\\\\";
      return 1;
    case '\b':
      *escape = "\\b";
      return 1;
    case '\f':
      *escape = "\\f";
      return 1;
    case '\n':
      *escape = "\\n";
      return 1;
    case '\r':
      *escape = "\\r";
      return 1;
    case '\t':
      *escape = "\\t";
      return 1;
    default:
      break;
  }
  const size_t length = utf8_length(text);
  if (length == 0) {
    *escape = "\xef\xbf\xbd";  // U+FFFD, the replacement character
    // Taking one byte keeps the caller's loop advancing and lets the next byte be tried as a
    // character's start.
    return 1;
  }
  const char32_t c = utf8_code_point(text, length);
  const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
  *escape = control || is_format_character(c) ? escaped(c, scratch) : std::string_view();
  return length;
}

std::string json_quoted(std::string_view text) {
  std::string out;
  // Room for the text and both quotes; escapes can still make it grow.
  out.reserve(text.size() + 2);
  put_json_string(text, [&](std::string_view piece) { out.append(piece); });
  return out;
}
