// Drills (--drill=N[:SEED]): a lesson of N operations made from a seed, the
// same on every machine for the same seed, so that a drill can be given
// again. Engine code: it touches no operating system, so that any front end
// (the program, a page's sandbox) makes the same drills.
#ifndef LESSON_DRILL_H_
#define LESSON_DRILL_H_

#include <cstdint>
#include <string>

#include "lesson_json.h"

// Returns the line that names a drill: "drill: 20 operations from seed 7;
// avl --drill=20:7 gives it again".
std::string drill_line(const LessonHeading& heading);

#endif  // LESSON_DRILL_H_
