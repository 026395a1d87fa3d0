// Quoting for diagnostics: any text (a path, an argument) shown on one line.
#ifndef SHELL_QUOTE_H_
#define SHELL_QUOTE_H_

#include <string>
#include <string_view>

// Returns `arg` in single quotes, fit to be shown on one line of a terminal:
// control bytes, the quote and the backslash are written as C escapes, and
// the whole is then given in the shell's $'...' form, as coreutils does.
std::string shell_quoted(std::string_view arg);

#endif  // SHELL_QUOTE_H_
