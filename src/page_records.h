// The lesson page's records: each step as one line of JSON, the same facts
// as --trace=json but compact, so that the page grows with the lesson's
// steps and not with steps times the tree's size: a step's tree is given as
// its change from the tree of the step drawn before it, and the page's
// script rebuilds it (src/page/lesson_model.js reads both these records and
// --trace=json's).
//
// A step:     {"s":3,"p":2,"k":"rotation","o":"insert 30","n":[sentences],
//              ("N" in place of "n": the sentences with each comparison of the
//              value along a path, "20 (30 > 20, right)", written "20~"),
//              "t":{"r":root,"c":[[id,value,bf,levels,left,right,tag]...],"g":[ids]},
//              "l":levels,"f":[id,flags,id,flags...],"v":[ids in visiting order],
//              "q":[questions]}; a step not drawn has "sum" instead of "t", and
//              the first drawn after it (and the lesson's first) has "w":1: its
//              change is from no tree at all. A
//              question's prompt, hint, notes, right answer and reason ("pr",
//              "h", "nt", "ra", "w") are strings the first time they are said,
//              and then the number of the string, counted from 0 in the order
//              said, for the first 64 strings said (the rest are strings
//              always). Empty lists and fields at their defaults are left out.
// An exchange: {"x":pass,"from":first slide,"to":last slide,"typed":"1 30",
//              "op":"insert 30","a":answer,"cut":0 or 1}; an unreadable answer
//              is typed as it was typed ("1 99999999999"), with "u" saying how
//              it read ("out of range", "not a number") after "typed".
// Strings are escaped so that no "<" ends the script element they are in.
// The page holds these lines as they are, or, a long lesson's, in packed
// runs: each run of lines one line of base64 of zlib's deflate
// (lesson_page.h, record_packer.h), which the page's script unpacks.
#ifndef PAGE_RECORDS_H_
#define PAGE_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lesson_step.h"
#include "quiz_questions.h"
#include "step_tree.h"

// A question as the page asks it before a step, with the tree it shows when
// it has one of its own.
struct PageQuestion {
  Question question;
  bool has_tree = false;
  StepTree tree;
};

class PageRecords {
 public:
  // Returns the record of `step`, with `questions` asked before it; the
  // tree is told as its change from the last one recorded.
  std::string step_record(const LessonStep& step, const std::vector<PageQuestion>& questions);
  // Returns the record of the lesson's title (the notes'): {"title":...}.
  static std::string title_record(const std::string& title);
  static std::string exchange_record(const PassExchange& exchange, int first_slide, int last_slide);

 private:
  struct Shown {
    int32_t value, balance, levels;
    int left, right, tag;
    bool operator==(const Shown& o) const {
      return value == o.value && balance == o.balance && levels == o.levels && left == o.left &&
             right == o.right && tag == o.tag;
    }
  };
  // Appends the change from `*from` to `tree`, and makes `*from` that tree.
  static void append_change(const StepTree& tree, std::unordered_map<int, Shown>* from, int* root,
                            std::string* out);
  // Returns `text` as a JSON string the first time it is said, and after
  // that as its number, counting from 0 in the order first said: a
  // question's prompt, hint, answer and reason repeat all through a lesson.
  std::string said(const std::string& text);
  static constexpr size_t kSaidKept = 64;  // the strings given numbers
  std::unordered_map<int, Shown> shown_;   // the last tree recorded, by id
  std::unordered_map<std::string, int> said_;
  bool told_whole_ = false;  // since the last step too large to draw
  int root_ = 0;
};

// Returns `text` as a JSON string, as json_escape.h writes it, with "<"
// written as \u003c too, so that no text ends the page's element the
// records are in.
std::string json_string(const std::string& text);

#endif  // PAGE_RECORDS_H_
