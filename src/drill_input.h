// The drill's lesson as the program's standard input: written into an
// anonymous in-memory file that takes standard input's place, so that the
// dialogue reads it as it would a piped lesson, to its end.
#ifndef DRILL_INPUT_H_
#define DRILL_INPUT_H_

#include <cstdint>
#include <string>

// Makes `lesson` standard input; returns "", or why it could not, as one line.
std::string feed_standard_input(const std::string& lesson);

// Returns a seed for a drill none was given for, from 1 to 999999, so that
// it is short to type again.
uint64_t fresh_drill_seed();

#endif  // DRILL_INPUT_H_
