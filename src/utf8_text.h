// UTF-8 read a character at a time, and the characters a view that quotes
// the user's input must never pass raw: those that act on a terminal and
// those that change how the text around them reads without being seen.
#ifndef UTF8_TEXT_H_
#define UTF8_TEXT_H_

#include <cstddef>
#include <string_view>

// Returns the length of the UTF-8 character at the start of `text`, or 0
// when its first byte starts none (a stray or cut byte, an overlong form, a
// surrogate, or past U+10FFFF). Requires `text` not empty.
size_t utf8_length(std::string_view text);

// Returns the code point of the character of `length` bytes (1 to 4, as
// utf8_length() found it) at the start of `text`.
char32_t utf8_code_point(std::string_view text, size_t length);

// Returns true for an invisible character that changes how the text reads:
// a format character (Unicode's class Cf: the bidirectional overrides,
// embeddings and isolates, the zero-width ones, the byte-order mark, the
// soft hyphen, the tags...) or the line and paragraph separators, which
// some readers take for line ends. On a terminal that reorders
// right-to-left text, U+202E alone makes a quoted word read backwards.
bool is_format_character(char32_t c);

#endif  // UTF8_TEXT_H_
