// Quoting for diagnostics: any text (a path, an argument) shown on one line.
#ifndef SHELL_QUOTE_H_
#define SHELL_QUOTE_H_

#include <string>
#include <string_view>

// Returns `arg` in single quotes, fit to be shown on one line of a terminal:
// control characters (C0, DEL and C1, the last raw or in UTF-8), bytes that
// are not UTF-8, the quote and the backslash are written as C escapes, and
// the whole is then given in the shell's $'...' form, as coreutils does.
std::string shell_quoted(std::string_view arg);

// Returns `text` as it is when no character in it acts on a terminal, else
// with those characters (and bytes that are not UTF-8) as C escapes and its
// backslashes doubled: text the user typed, safe to quote in a trace.
std::string terminal_safe(std::string_view text);

// Returns the length of the longest start of `text`, at most `limit` bytes,
// that ends between two characters, never inside a UTF-8 one.
size_t whole_characters(std::string_view text, size_t limit);

#endif  // SHELL_QUOTE_H_
