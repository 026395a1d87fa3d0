#include "shell_quote.h"

#include <cstring>

#include "utf8_text.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Where the quoted text goes: a string, or a buffer of a fixed size that
// takes no memory (and notes when the text did not fit).
struct StringOut {
  std::string* text;
  void add(std::string_view piece) { text->append(piece); }
  void add(char c) { *text += c; }
};
struct BufferOut {
  char* buffer;
  size_t capacity;
  size_t size = 0;
  bool overflowed = false;
  void add(std::string_view piece) {
    if (piece.size() > capacity - size) {
      overflowed = true;
      return;
    }
    std::memcpy(buffer + size, piece.data(), piece.size());
    size += piece.size();
  }
  void add(char c) { add(std::string_view(&c, 1)); }
};

template <typename Out>
void add_hex(Out* out, unsigned char c) {
  out->add("\\x");
  out->add(kHex[c >> 4]);
  out->add(kHex[c & 15]);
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

// Appends `c` as \uHHHH, or \UHHHHHHHH past U+FFFF, as the shell's $'...'
// reads them.
template <typename Out>
void add_code_point(Out* out, char32_t c) {
  const int digits = c > 0xffff ? 8 : 4;
  out->add(digits == 8 ? "\\U" : "\\u");
  for (int i = digits - 1; i >= 0; --i) out->add(kHex[(c >> (4 * i)) & 15]);
}

// Returns true when anything in `text` needs escaping (see add_escaped()).
bool needs_escaping(std::string_view text, char quote) {
  while (!text.empty()) {
    const size_t length = utf8_length(text);
    if (acts_on_terminal(text, length) || (quote != 0 && text[0] == quote) ||
        (length > 1 && is_format_character(utf8_code_point(text, length)))) {
      return true;
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return false;
}

// Appends `text` to `*out` with each character that acts on a terminal as
// C escapes (\n and \t by name, others as \xHH for each byte), each format
// character as its code point (\u202e) and backslashes doubled; `quote`,
// when not 0, is escaped too.
template <typename Out>
void add_escaped(Out* out, std::string_view text, char quote) {
  while (!text.empty()) {
    const size_t length = utf8_length(text);
    const size_t taken = length == 0 ? 1 : length;
    const char c = text[0];
    if (length > 1 && is_format_character(utf8_code_point(text, length))) {
      add_code_point(out, utf8_code_point(text, length));
    } else if (acts_on_terminal(text, length)) {
      if (c == '\n') {
        out->add("\\n");
      } else if (c == '\t') {
        out->add("\\t");
      } else {
        for (size_t i = 0; i < taken; ++i) add_hex(out, static_cast<unsigned char>(text[i]));
      }
    } else if (c == '\\') {
      out->add("\\\\");
    } else if (quote != 0 && c == quote) {
      out->add('\\');
      out->add(c);
    } else {
      out->add(text.substr(0, taken));
    }
    text.remove_prefix(taken);
  }
}

// Writes `arg` quoted to `*out`: see shell_quoted().
template <typename Out>
void add_shell_quoted(Out* out, std::string_view arg) {
  if (!needs_escaping(arg, '\'')) {
    out->add('\'');
    out->add(arg);
    out->add('\'');
    return;
  }
  out->add("$'");
  add_escaped(out, arg, '\'');
  out->add('\'');
}

}  // namespace

std::string shell_quoted(std::string_view arg) {
  std::string quoted;
  StringOut out{&quoted};
  add_shell_quoted(&out, arg);
  return quoted;
}

size_t shell_quote_into(std::string_view arg, char* buffer, size_t capacity) {
  BufferOut out{buffer, capacity};
  add_shell_quoted(&out, arg);
  return out.overflowed ? 0 : out.size;
}

std::string terminal_safe(std::string_view text) {
  if (!needs_escaping(text, 0)) return std::string(text);
  std::string escaped;
  StringOut out{&escaped};
  add_escaped(&out, text, 0);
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
