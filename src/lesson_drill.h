// Drills (--drill=N[:SEED]): a lesson of N operations made from a seed, the
// same on every machine for the same seed, so that a drill can be given
// again. A drill of kFullDrill operations or more holds each of the four
// rotation cases, a deletion that takes its successor's value, an equal
// value inserted and a traversal. Engine code: it touches no operating
// system, so that any front end (the program, a page's sandbox) makes the
// same drills.
#ifndef LESSON_DRILL_H_
#define LESSON_DRILL_H_

#include <cstdint>
#include <string>

#include "lesson_json.h"

// The fewest operations a drill has everything in.
constexpr int kFullDrill = 20;
// The most operations a drill has.
constexpr int kMaxDrill = 100000;

// Returns the dialogue's input for the drill of `operations` operations
// (1 to kMaxDrill) made from `seed`: an operation a line ("1 30 y"), the
// last one answering the continue question "n".
std::string drill_lesson(int operations, uint64_t seed);

// Returns the line that names a drill: "drill: 20 operations from seed 7;
// avl --drill=20:7 gives it again".
std::string drill_line(const LessonHeading& heading);

#endif  // LESSON_DRILL_H_
