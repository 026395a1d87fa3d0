/*
 * Turns a coming lesson step into questions and judges the answers typed to them. questions_for
 * picks the questions by the step's kind and facts, and a builder for each kind fills a Question
 * with its prompt, its right answers and the reason. judge therefore needs only that Question and
 * the text typed, not the step. readable_for gives the test that tells beforehand whether an
 * answer can be judged at all. The caller carries one QuestionPace from step to step, since it
 * holds what decides whether a balance question is asked again.
 */
#include "quiz_questions.h"

#include <algorithm>
#include <utility>

#include "trace_words.h"

namespace {

// Takes one number, or a word for none, but not both: "1 2" and "none 5" fail, as node_named
// leaves them unreadable.
bool names_a_node(const std::string& answer) {
  return node_named(answer).kind != NodeAnswer::Kind::unreadable;
}
bool names_a_case(const std::string& answer) { return !case_named(answer).empty(); }
// Stricter than names_a_node: "none" fails here, because a successor question has a value for its
// right answer.
bool names_one_value(const std::string& answer) {
  return node_named(answer).kind == NodeAnswer::Kind::value;
}
// One number is enough, so a traversal typed only in part passes and can be told where it stops
// short. The values are dropped here; judge reads them again.
bool names_values(const std::string& answer) {
  std::vector<int32_t> values;
  return values_typed(answer, &values);
}

// Returns "5", "5 and 10", "5, 10 and 20".
std::string values_listed(const std::vector<NodeFact>& nodes) {
  std::string text;
  // The first place is tested before the last, so a single value gets no " and " before it.
  for (size_t i = 0; i < nodes.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == nodes.size() ? " and " : ", ") + std::to_string(nodes[i].value);
  }
  return text;
}

// Returns what the factors of the nodes holding `value` are: "20 is at -1",
// "the nodes holding 22 are at 0 and +1", "no node holds 7".
std::string factors_named(const Question& q, int32_t value) {
  std::vector<std::string> found;
  // Several nodes may hold the same value, so the search goes on past the first match and gathers
  // each factor.
  for (const auto& [held, factor] : q.factors) {
    if (held == value) found.push_back(signed_text(factor));
  }
  const std::string v = std::to_string(value);
  if (found.empty()) return "no node holds " + v;
  if (found.size() == 1) return v + " is at " + found[0];
  std::string listed;
  for (size_t i = 0; i < found.size(); ++i) {
    listed += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i];
  }
  return "the nodes holding " + v + " are at " + listed;
}

// Returns "1st", "2nd", "3rd", "11th", ...
std::string ordinal(size_t n) {
  // The last two digits are looked at before the last one: 11 and 111 give "th" through tens ==
  // 11, while 21 has tens == 21 and ones == 1 and gives "st".
  const size_t tens = n % 100, ones = n % 10;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : ones == 1              ? "st"
                       : ones == 2              ? "nd"
                       : ones == 3              ? "rd"
                                                : "th";
  return std::to_string(n) + suffix;
}

// Returns where a typed traversal first parts from the right one, and what
// the right one has there.
std::string first_wrong_visit(const Question& q, const std::vector<int32_t>& typed) {
  const std::vector<int32_t>& right = q.right_sequence;
  // Counts the leading values that agree. With 5 10 20 right and 5 20 typed it stops at 1, and the
  // text is "the first value is right; the 2nd value visited is 10, not 20".
  size_t at = 0;
  while (at < typed.size() && at < right.size() && typed[at] == right[at]) ++at;
  const std::string kept = at == 0   ? ""
                           : at == 1 ? "the first value is right; "
                                     : "the first " + std::to_string(at) + " values are right; ";
  // The right sequence ran out first: with 5 10 right and 5 10 20 typed, `at` is 2 and 20 is the
  // value too many.
  if (at == right.size()) {
    return kept + "the traversal ends there, after its " + std::to_string(right.size()) +
           " values, so " + std::to_string(typed[at]) + " is one too many";
  }
  // The typed values ran out first: with 5 10 20 right and 5 typed, `at` is 1, so the 2nd value,
  // 10, is named as the next.
  if (at == typed.size()) {
    return kept + "the answer stops short: the " + ordinal(at + 1) + " value visited is " +
           std::to_string(right[at]);
  }
  return kept + "the " + (at == 0 ? std::string("first") : ordinal(at + 1)) + " value visited is " +
         std::to_string(right[at]) + ", not " + std::to_string(typed[at]);
}

// Which node is out of balance now: asked once per insertion or deletion.
bool balance_question(const LessonStep& step, Question* q) {
  // Both refusals come before `*q` is touched, so a false return leaves the caller's question as
  // it was.
  if (!step.drawn) return false;
  if (step.choice != MenuChoice::insert && step.choice != MenuChoice::remove) return false;
  q->kind = QuestionKind::out_of_balance;
  q->shows = Question::Shows::hidden_balance;
  q->prompt = "? which node is out of balance now (its value, or none): ";
  // The hint names no value: an example could be a node of the tree, or the answer.
  q->hint = "(type the value of one node, or none)";
  q->topic = "which node is out of balance";
  const StepTree& tree = step.tree;
  // Walks the tree from its root at index 0 with a stack of its own in place of recursion. A
  // negative index means no node, so an empty tree starts with -1 and the loop ends with no
  // factors.
  std::vector<int> pending(1, tree.empty() ? -1 : 0);
  while (!pending.empty()) {
    const int place = pending.back();
    pending.pop_back();
    if (place < 0) continue;
    const StepNode& n = tree.nodes[static_cast<size_t>(place)];
    q->factors.emplace_back(n.value, n.balance);
    // Missing children are pushed too and skipped when popped. The right child comes off first,
    // which affects only the order in which factors_named lists nodes that hold the same value.
    pending.push_back(n.left);
    pending.push_back(n.right);
  }
  const NodeFact& lowest = step.unbalanced;
  // Every node's factor is already gathered, so a learner who types a value here can still be told
  // that node's factor.
  if (!lowest.named) {
    q->none_is_right = true;
    q->right_answer = "none";
    q->why = "every balance factor is -1, 0 or +1";
    return true;
  }
  // Any node at +2 or -2 is a right answer; the repair starts at the lowest.
  const std::vector<NodeFact>& above = step.also_unbalanced;
  const std::string low = std::to_string(lowest.value);
  // `right_values` and `notes` must grow together, since judge uses the place of a value in one as
  // its index in the other. The lowest node comes first with an empty note, as nothing needs
  // adding to that answer.
  q->right_values.push_back(lowest.value);
  q->notes.emplace_back();
  for (const NodeFact& n : above) {
    if (n.value == lowest.value) continue;  // the same answer as the lowest
    const std::string v = std::to_string(n.value);
    q->right_values.push_back(n.value);
    std::string note = v;
    note += " is out of balance; the repair starts at the lowest node out of balance, ";
    note += low;
    note += ", and mending it mends ";
    note += v;
    note += " too";
    q->notes.push_back(std::move(note));
  }
  // Its subtrees' heights, as the step's tree measured them.
  const int at = tree.place_of(lowest.id);
  const int32_t left = at < 0 ? 0 : tree.levels_at(tree.nodes[static_cast<size_t>(at)].left);
  const int32_t right = at < 0 ? 0 : tree.levels_at(tree.nodes[static_cast<size_t>(at)].right);
  // The factor is left height less right height: heights 3 and 1 give +2, and the same comparison
  // picks "left" as the taller side.
  q->why = low + " is at " + signed_text(left - right) + ": its " +
           (left > right ? "left" : "right") + " subtree is two levels taller than its " +
           (left > right ? "right" : "left") + " (left height " + std::to_string(left) +
           ", right height " + std::to_string(right) + "), and no node below it is out of balance";
  if (!above.empty()) {
    q->why += "; " + values_listed(above) + " above it " + (above.size() > 1 ? "are" : "is") +
              " out of balance too, and mending " + low + " mends " +
              (above.size() > 1 ? "them" : "it");
  }
  q->right_answer = above.empty() ? low : low + " (or " + values_listed(above) + ")";
  return true;
}

// Expects `step.unbalanced` to be named, which questions_for checks. `shows` keeps its default,
// nothing, so the question is about the last picture shown.
Question case_question(const LessonStep& step) {
  Question q;
  q.kind = QuestionKind::rotation_case;
  const std::string at = std::to_string(step.unbalanced.value);
  q.prompt = "? which case is the repair at " + at + " (LL, LR, RR or RL): ";
  q.hint = "(type LL, LR, RR or RL)";
  q.topic = "which case is the repair at " + at;
  // A positive balance means the left subtree is the taller, the same sign rule as in
  // balance_question.
  const bool heavy_left = step.balance > 0;
  // The case is the tree's own choice; the reason is told from its facts.
  q.right_case = case_letters(step.rotation_case);
  q.right_answer = q.right_case;
  const std::string n = std::to_string(step.unbalanced.value);
  const std::string child = std::to_string(step.heavy_child.value);
  const char* side = heavy_left ? "left" : "right";
  // After an insertion the reason is the way the new value went at the heavy child. A deletion has
  // no such value, so the child's own balance factor is the reason instead.
  if (step.after_insertion) {
    q.why = n + " leans " + side + ", and " + std::to_string(step.value) + " went " +
            (step.went_left ? "left" : "right") + " at its " + side + " child " + child;
  } else {
    q.why = n + " leans " + side + ", and its " + side + " child " + child +
            " has balance factor " + signed_text(step.child_balance);
  }
  return q;
}

// Needs a named successor and at least one entry in `took_value`, whose first entry gives the
// value the node held itself.
Question successor_question(const LessonStep& step) {
  Question q;
  q.kind = QuestionKind::successor;
  // The first question follows the picture of the deletion's start; one that
  // follows another copy comes with the tree as that copy left it.
  q.shows = step.drawn ? Question::Shows::as_it_stands : Question::Shows::nothing;
  q.prompt = "? which value takes the place of " + step.taker_name + ", its in-order successor: ";
  q.hint = "(type one value: the number it holds)";
  q.topic = "which value takes the place of " + step.taker_name;
  const int32_t s = step.successor.value;
  const int32_t own = step.took_value.front().value;
  const std::string n = std::to_string(own);
  q.right_values = {s};
  // One empty note for the one right value, because judge looks up a note for each right answer of
  // this kind.
  q.notes = {""};
  q.right_answer = std::to_string(s);
  // With equal values in the tree the successor can hold the very value it replaces, and "greater
  // than" would then be untrue, so that case has its own wording.
  q.why = "the leftmost node of the right subtree of " + n + " holds " +
          (s == own ? "the smallest value there, " + n + ", equal to its own"
                    : "the smallest value greater than " + n);
  return q;
}

bool traversal_question(const LessonStep& step, Question* q) {
  // A tree of exactly kMaxTraversalNodes is still asked about; one node more is too many to type.
  if (!step.drawn || step.tree.empty() || step.node_count > kMaxTraversalNodes) {
    return false;
  }
  static const char* const kOrders[] = {"in-order", "pre-order", "post-order"};
  static const char* const kRules[] = {"the left subtree, then the node, then the right subtree",
                                       "the node, then its left subtree, then its right subtree",
                                       "the left subtree, then the right subtree, then the node"};
  // This index picks from both tables above, so their orders must match. Whatever is neither
  // in-order nor pre-order counts as post-order.
  const size_t order = step.choice == MenuChoice::inorder    ? 0
                       : step.choice == MenuChoice::preorder ? 1
                                                             : 2;
  q->kind = QuestionKind::traversal;
  q->shows = Question::Shows::plain;
  q->prompt = std::string("? type the ") + kOrders[order] + " traversal: ";
  q->hint = "(type every value in the order visited, with blanks between)";
  q->topic = std::string("the ") + kOrders[order] + " traversal";
  // The values in the order visited, as the step's tree numbers them.
  std::vector<int32_t> visited;
  // `visit` counts from 1, and 0 marks a node without a place. Nodes come in storage order, so the
  // list grows as needed: 10 with visit 2 makes it {0, 10}, then 5 with visit 1 fills the gap to
  // give {5, 10}.
  for (const StepNode& n : step.tree.nodes) {
    if (n.visit == 0) continue;
    if (visited.size() < n.visit) visited.resize(n.visit);
    visited[n.visit - 1] = n.value;
  }
  for (const int32_t v : visited) {
    q->right_sequence.push_back(v);
    q->right_answer += (q->right_answer.empty() ? "" : " ") + std::to_string(v);
  }
  q->why = std::string(kOrders[order]) + " visits " + kRules[order] + ", at every node";
  return true;
}

}  // namespace

// Gives at most two questions: a traversal or a successor question stands alone, while a balance
// question can be followed by the question on the case. Past kMaxAskedNodes it returns before
// `*pace` is touched.
std::vector<Question> questions_for(const LessonStep& step, QuestionPace* pace) {
  std::vector<Question> asked;
  if (step.node_count > kMaxAskedNodes) return asked;
  Question q;
  if (step.kind == StepKind::traversal) {
    if (traversal_question(step, &q)) asked.push_back(std::move(q));
  } else if (step.successor.named) {
    asked.push_back(successor_question(step));
  } else {
    // A step that balance_question refuses leaves `balance_asked` false, so a later step of the
    // same pass can still be asked about.
    if (!pace->balance_asked && balance_question(step, &q)) {
      pace->balance_asked = true;
      // A run of "none" teaches nothing past the first.
      if (pace->ask_all || !(q.none_is_right && pace->last_balance_was_none)) {
        // Set only for a question really asked. After one "none", further ones are dropped and the
        // flag stays true until a question with a node for its answer clears it.
        pace->last_balance_was_none = q.none_is_right;
        asked.push_back(std::move(q));
      }
    }
    // Asked even when the balance question was already used up, since one insertion or deletion
    // can need more than one repair.
    if (step.unbalanced.named) asked.push_back(case_question(step));
  }
  for (Question& question : asked) question.step = step.number;
  return asked;
}

// The pace made here lasts for one call. That loses nothing, because with `ask_all` set the memory
// of the last "none" does not decide anything; only `balance_asked` has to go back to the caller.
std::vector<Question> questions_for(const LessonStep& step, bool* balance_asked) {
  QuestionPace pace;
  pace.ask_all = true;
  pace.balance_asked = *balance_asked;
  std::vector<Question> asked = questions_for(step, &pace);
  *balance_asked = pace.balance_asked;
  return asked;
}

AnswerReadable readable_for(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::out_of_balance:
      return names_a_node;
    case QuestionKind::rotation_case:
      return names_a_case;
    case QuestionKind::successor:
      return names_one_value;
    case QuestionKind::traversal:
      return names_values;
  }
  // An enum can hold a value outside its named ones, so the function needs a return after the
  // switch.
  return names_values;
}

// Starts from a verdict that is not right, with the question's own reason, and changes only what
// the answer calls for. An empty answer to a node question thus keeps the plain reason.
Verdict judge(const Question& q, const std::string& answer) {
  Verdict verdict;
  verdict.typed_nothing = answer.empty();
  verdict.why = q.why;
  switch (q.kind) {
    case QuestionKind::out_of_balance:
    case QuestionKind::successor: {
      const NodeAnswer named = node_named(answer);
      // When "none" is right, `right_values` is empty and any value typed is wrong. A successor
      // question leaves `none_is_right` false, so it is judged by value.
      if (q.none_is_right) {
        verdict.right = named.kind == NodeAnswer::Kind::none;
      } else if (named.kind == NodeAnswer::Kind::value) {
        const auto it = std::find(q.right_values.begin(), q.right_values.end(), named.value);
        verdict.right = it != q.right_values.end();
        // The first match is used, and its place in `right_values` finds the note that belongs to
        // it.
        if (verdict.right) verdict.note = q.notes[static_cast<size_t>(it - q.right_values.begin())];
      }
      if (!verdict.right && named.kind == NodeAnswer::Kind::value &&
          q.kind == QuestionKind::out_of_balance) {
        // Puts the factor of the node typed before the reason: "20 is at -1, and every balance
        // factor is -1, 0 or +1", or "no node holds 7; " before the reason for the lowest node.
        verdict.why = factors_named(q, named.value) + (q.none_is_right ? ", and " : "; ") + q.why;
      }
      break;
    }
    case QuestionKind::rotation_case:
      verdict.right = case_named(answer) == q.right_case;
      break;
    case QuestionKind::traversal: {
      std::vector<int32_t> typed;
      // Both order and count must match; words and commas between the numbers do not matter, as
      // values_typed keeps only the numbers.
      verdict.right = values_typed(answer, &typed) && typed == q.right_sequence;
      if (!verdict.right && !typed.empty())
        verdict.why = first_wrong_visit(q, typed) + "; " + q.why;
      break;
    }
  }
  return verdict;
}
