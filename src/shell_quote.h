// Quoting for diagnostics: any text (a path, an argument) shown on one line.
#ifndef SHELL_QUOTE_H_
#define SHELL_QUOTE_H_

#include <string>
#include <string_view>

// Returns `arg` in single quotes, fit to be shown on one line of a terminal:
// control characters (C0, DEL and C1, the last raw or in UTF-8), bytes that
// are not UTF-8, the quote and the backslash are written as C escapes, the
// invisible format characters (utf8_text.h) as \u202e and the like, and
// the whole is then given in the shell's $'...' form, as coreutils does.
std::string shell_quoted(std::string_view arg);

// Writes shell_quoted(arg) into `buffer`, which holds `capacity` bytes, and
// returns its length, or 0 when it does not fit; takes no memory. It always
// fits in shell_quoted_size(arg.size()) bytes.
size_t shell_quote_into(std::string_view arg, char* buffer, size_t capacity);
constexpr size_t shell_quoted_size(size_t size) { return 4 * size + 3; }

// Returns `text` as it is when no character in it acts on a terminal or is
// an invisible format character, else with those characters (and bytes
// that are not UTF-8) as C escapes and its backslashes doubled: text the
// user typed, safe to quote in a trace.
std::string terminal_safe(std::string_view text);

// Returns the length of the longest start of `text`, at most `limit` bytes,
// that ends between two characters, never inside a UTF-8 one.
size_t whole_characters(std::string_view text, size_t limit);

#endif  // SHELL_QUOTE_H_
