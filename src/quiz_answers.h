// The quiz's answers read as a person means them, for the terminal quiz
// (quiz.h) and the page's practise alike: a value among words ("node 30"), a
// case name among words, in any case of letters ("LL case", "left-right").
// Engine code, which touches no operating system.
#ifndef QUIZ_ANSWERS_H_
#define QUIZ_ANSWERS_H_

#include <cstdint>
#include <string>
#include <vector>

enum class QuestionKind { out_of_balance, rotation_case, successor, traversal };

// Returns the case named in `text` ("LR", "left-right", "Left Right", "the LR
// case", ...) as "LL", "LR", "RR" or "RL", or "" when it names none or more
// than one.
std::string case_named(const std::string& text);

// Reads the whole numbers in `text`, whatever words, blanks or commas lie
// between them; returns false when there is none.
bool values_typed(const std::string& text, std::vector<int32_t>* values);

// What an answer that names a node reads as: one value, none ("none", "no",
// "nothing", among words), or neither.
struct NodeAnswer {
  enum class Kind { unreadable, none, value };
  Kind kind = Kind::unreadable;
  int32_t value = 0;
};
NodeAnswer node_named(const std::string& text);

// Says whether an answer can be read at all, for a question of one kind.
using AnswerReadable = bool (*)(const std::string& answer);

#endif  // QUIZ_ANSWERS_H_
