// The lesson's steps as JSON records, one object a line (--trace=json, and
// the ".json" files beside the pictures): what a grader checks a learner's
// tree against, or another program draws. Each node has an id that stays
// with it for as long as it is in the tree. The fields are in the manual.
#ifndef LESSON_JSON_H_
#define LESSON_JSON_H_

#include <cstdint>
#include <string>

#include "lesson_step.h"

// What the lesson says of itself before its first step: the title of its
// notes, and the drill that made it.
struct LessonHeading {
  std::string title;
  int drill_operations = 0;  // 0: not a drill
  uint64_t drill_seed = 0;
};

class LessonJson {
 public:
  // The version of the records' fields, on the first line.
  static constexpr int kFormat = 2;

  // Returns the first line: {"format":2,"legend":[...]}, with the heading's
  // "title" and "drill" where it has them, without its end.
  static std::string header(const LessonHeading& heading = LessonHeading());

  // Returns the record of `step`, without a line end.
  std::string record(const LessonStep& step);

  // What the stream's last line says when memory runs out: it needs none.
  static constexpr char kOutOfMemory[] =
      "{\"stopped\":\"no memory is left for the trace; the dialogue goes on\"}\n";

 private:
  int pass_ = 0;     // the pass of the records so far
  int repairs_ = 0;  // the nodes out of balance it repaired so far
};

#endif  // LESSON_JSON_H_
