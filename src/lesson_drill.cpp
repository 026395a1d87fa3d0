#include "lesson_drill.h"

std::string drill_line(const LessonHeading& heading) {
  const std::string n = std::to_string(heading.drill_operations);
  const std::string seed = std::to_string(heading.drill_seed);
  return "drill: " + n + " operations from seed " + seed + "; avl --drill=" + n + ":" + seed +
         " gives it again";
}
