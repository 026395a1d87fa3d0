// The trace's lines wrapped to the terminal's width (the sentences
// themselves are narration.h's).
#ifndef TRACE_WORDS_H_
#define TRACE_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "avl_tree.h"

// Returns `text` broken at blanks into lines of at most `width` columns where
// it can be (a word longer than a line stands alone); lines after the first
// are indented two more than the first. A short parenthesis such as "(4 > 3,
// right)" is kept on one line, and no line begins with a mark character
// ('>', '!', '*', '^', '='). Each line ends in a line break.
std::string wrap(const std::string& text, size_t width);

// Returns wrap(text, width) as its lines, without their line breaks.
std::vector<std::string> wrapped_lines(const std::string& text, size_t width);

#endif  // TRACE_WORDS_H_
