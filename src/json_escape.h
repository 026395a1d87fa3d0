// Text as a JSON string, for the records of --trace=json and the
// diagnostics a JSON stream carries. JSON asks only that the quote, the
// backslash and the C0 controls be escaped; these records are also read on
// terminals and in editors, so every character that acts on a terminal (DEL
// and the C1 controls too) and every invisible format character (U+202E,
// U+2028, U+FEFF, ...; see utf8_text.h) is written as a \u escape, beyond
// U+FFFF as its two surrogates. A byte that starts no UTF-8 character
// becomes U+FFFD, so a record is always valid UTF-8.
#ifndef JSON_ESCAPE_H_
#define JSON_ESCAPE_H_

#include <cstddef>
#include <string>
#include <string_view>

// Hands `put` the pieces of `text` as a JSON string, quotes included, in
// order; takes no memory itself, so it may run where none is left.
template <typename Put>
void put_json_string(std::string_view text, Put put);

// Returns `text` as a JSON string, in quotes.
std::string json_quoted(std::string_view text);

// Returns how many bytes of `text` make its next piece when written as a
// JSON string, and sets `*escape` to that piece's escape ("" when the bytes
// go as they are); `scratch` (at least 13 bytes) holds the escape when it
// is made. Requires `text` not empty. What put_json_string() is made of.
size_t next_json_piece(std::string_view text, char* scratch, std::string_view* escape);

template <typename Put>
void put_json_string(std::string_view text, Put put) {
  put(std::string_view("\"", 1));
  char scratch[16];
  while (!text.empty()) {
    // Bytes that go as they are, together in one piece.
    size_t plain = 0;
    std::string_view escape;
    size_t taken = 0;
    while (plain < text.size()) {
      taken = next_json_piece(text.substr(plain), scratch, &escape);
      if (!escape.empty()) break;
      plain += taken;
    }
    if (plain > 0) put(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) break;
    put(escape);
    text.remove_prefix(taken);
  }
  put(std::string_view("\"", 1));
}

#endif  // JSON_ESCAPE_H_
