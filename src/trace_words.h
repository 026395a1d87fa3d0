// The trace's sentences: paths told comparison by comparison, and lines
// wrapped to the terminal's width.
#ifndef TRACE_WORDS_H_
#define TRACE_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "avl_tree.h"

// Returns the path as "50 (35 < 50, left) -> 35 (equal, left) -> 30 (35 > 30,
// right)": each node with the comparison made there and the way taken; a
// node where a search stops reads "40 (equal)".
std::string path_text(const std::vector<const node*>& path, int32_t value, PathKind how);

// Returns `text` broken at blanks into lines of at most `width` columns where
// it can be (a word longer than a line stands alone); lines after the first
// are indented two more than the first. A short parenthesis such as "(4 > 3,
// right)" is kept on one line, and no line begins with a mark character
// ('>', '!', '*', '^', '='). Each line ends in a line break.
std::string wrap(const std::string& text, size_t width);

// Returns wrap(text, width) as its lines, without their line breaks.
std::vector<std::string> wrapped_lines(const std::string& text, size_t width);

#endif  // TRACE_WORDS_H_
