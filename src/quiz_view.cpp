#include "quiz_view.h"

#include <vector>

#include "quiz.h"
#include "stream_view.h"
#include "trace_words.h"
#include "tree_drawing.h"

namespace {

bool names_a_node(const std::string& answer) {
  return node_named(answer).kind != NodeAnswer::Kind::unreadable;
}
bool names_a_case(const std::string& answer) { return !case_named(answer).empty(); }
bool names_one_value(const std::string& answer) {
  return node_named(answer).kind == NodeAnswer::Kind::value;
}
bool names_values(const std::string& answer) {
  std::vector<int32_t> values;
  return values_typed(answer, &values);
}

// Returns "5", "5 and 10", "5, 10 and 20".
std::string values_listed(const std::vector<const node*>& nodes) {
  std::string text;
  for (size_t i = 0; i < nodes.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == nodes.size() ? " and " : ", ") + std::to_string(nodes[i]->data);
  }
  return text;
}

}  // namespace

bool QuizView::working() const { return stream_ != nullptr && quiz_->asking(); }

bool QuizView::show(const LessonStep& step) {
  (void)step;  // the answers were judged before the step was shown
  return true;
}

void QuizView::coming(const LessonStep& step) {
  if (!working() || step.node_count > kMaxAskedNodes) return;
  if (step.kind == StepKind::traversal) {
    ask_traversal(step);
  } else if (step.successor != nullptr) {
    ask_successor(step);
  } else {
    ask_balance(step);
    if (step.unbalanced != nullptr) ask_case(step);
  }
}

std::string QuizView::drawing_for_question(Picture picture) const {
  picture.colour = stream_->colour();
  const std::string text = draw_top_down(picture, stream_->width());
  return (text.empty() ? draw_sideways(picture) : text) + "\n";
}

void QuizView::ask_balance(const LessonStep& step) {
  if (balance_asked_ || step.picture == nullptr) return;
  // Only insertions and deletions.
  if (step.choice != MenuChoice::insert && step.choice != MenuChoice::remove) return;
  balance_asked_ = true;
  stream_->send();  // what happened so far comes first
  Picture hidden = *step.picture;
  hidden.hide_balance = true;
  std::string answer;
  if (!quiz_->ask(drawing_for_question(hidden),
                  "? which node is out of balance now (its value, or none): ",
                  "(type one value, such as 30, or none)", names_a_node, &answer)) {
    return;
  }
  const NodeAnswer named = node_named(answer);
  const node* const lowest = step.unbalanced;
  if (lowest == nullptr) {
    quiz_->tell(QuestionKind::out_of_balance, named.kind == NodeAnswer::Kind::none, answer.empty(),
                "none", "every balance factor is -1, 0 or +1");
    return;
  }
  // Any node at +2 or -2 is a right answer; the repair starts at the lowest.
  const std::vector<const node*>& above = step.also_unbalanced;
  const std::string low = std::to_string(lowest->data);
  bool right = false, right_above = false;
  if (named.kind == NodeAnswer::Kind::value) {
    right = named.value == lowest->data;
    for (const node* n : above) right_above = right_above || (!right && named.value == n->data);
  }
  std::string note;
  if (right_above) {
    note = std::to_string(named.value) +
           " is out of balance; the repair starts at the lowest "
           "node out of balance, " +
           low + ", and mending it mends " + std::to_string(named.value) + " too";
  }
  const int32_t left = subtree_levels(lowest->left), right_levels = subtree_levels(lowest->right);
  std::string why = std::string("its ") + (left > right_levels ? "left" : "right") +
                    " subtree is two levels taller than its " +
                    (left > right_levels ? "right" : "left") + " (left height " +
                    std::to_string(left) + ", right height " + std::to_string(right_levels) +
                    "), and no node below it is out of balance";
  if (!above.empty()) {
    why += "; " + values_listed(above) + " above it " + (above.size() > 1 ? "are" : "is") +
           " out of balance too, and mending " + low + " mends " +
           (above.size() > 1 ? "them" : "it");
  }
  quiz_->tell(QuestionKind::out_of_balance, right || right_above, answer.empty(),
              above.empty() ? low : low + " (or " + values_listed(above) + ")", why, note);
}

void QuizView::ask_case(const LessonStep& step) {
  if (!quiz_->asking()) return;
  stream_->send();
  const bool heavy_left = step.balance > 0;
  // The case is the tree's own choice; the reason is told from its facts.
  const std::string right_answer = case_letters(step.rotation_case);
  const std::string n = std::to_string(step.unbalanced->data);
  const std::string child = std::to_string(step.heavy_child->data);
  std::string why;
  if (step.after_insertion) {
    why = n + " leans " + (heavy_left ? "left" : "right") + ", and " + std::to_string(step.value) +
          " went " + (step.went_left ? "left" : "right") + " at its " +
          (heavy_left ? "left" : "right") + " child " + child;
  } else {
    why = n + " leans " + (heavy_left ? "left" : "right") + ", and its " +
          (heavy_left ? "left" : "right") + " child " + child + " has balance factor " +
          signed_text(step.child_balance);
  }
  std::string answer;
  if (!quiz_->ask("", "? which case is it (LL, LR, RR or RL): ", "(type LL, LR, RR or RL)",
                  names_a_case, &answer)) {
    return;
  }
  quiz_->tell(QuestionKind::rotation_case, case_named(answer) == right_answer, answer.empty(),
              right_answer, why);
}

void QuizView::ask_successor(const LessonStep& step) {
  stream_->send();
  // The first question follows the picture of the deletion's start; one that
  // follows another copy comes with the tree as that copy left it.
  const std::string before = step.picture != nullptr ? drawing_for_question(*step.picture) : "";
  std::string answer;
  if (!quiz_->ask(
          before,
          "? which value takes the place of " + step.taker_name + ", its in-order successor: ",
          "(type one value, such as 30)", names_one_value, &answer)) {
    return;
  }
  const NodeAnswer named = node_named(answer);
  const int32_t s = step.successor->data;
  const int32_t own = step.took_value.front()->data;
  const bool right = named.kind == NodeAnswer::Kind::value && named.value == s;
  const std::string n = std::to_string(own);
  quiz_->tell(QuestionKind::successor, right, answer.empty(), std::to_string(s),
              "the leftmost node of the right subtree of " + n + " holds " +
                  (s == own ? "the smallest value there, " + n + ", equal to its own"
                            : "the smallest value greater than " + n));
}

void QuizView::ask_traversal(const LessonStep& step) {
  if (step.picture == nullptr || step.picture->root == nullptr ||
      step.node_count > kMaxTraversalNodes) {
    return;
  }
  static const char* const kOrders[] = {"in-order", "pre-order", "post-order"};
  static const char* const kRules[] = {"the left subtree, then the node, then the right subtree",
                                       "the node, then its left subtree, then its right subtree",
                                       "the left subtree, then the right subtree, then the node"};
  const size_t order = step.choice == MenuChoice::inorder    ? 0
                       : step.choice == MenuChoice::preorder ? 1
                                                             : 2;
  stream_->send();
  Picture plain;
  plain.root = step.picture->root;
  std::string answer;
  if (!quiz_->ask(drawing_for_question(plain),
                  std::string("? type the ") + kOrders[order] + " traversal: ",
                  "(type the values in order, such as 1 2 3)", names_values, &answer)) {
    return;
  }
  std::vector<int32_t> want, typed;
  for (const node* n : step.picture->visits) want.push_back(n->data);
  std::string right_answer;
  for (const int32_t v : want) {
    right_answer += (right_answer.empty() ? "" : " ") + std::to_string(v);
  }
  const bool right = values_typed(answer, &typed) && typed == want;
  quiz_->tell(QuestionKind::traversal, right, answer.empty(), right_answer,
              std::string(kOrders[order]) + " visits " + kRules[order] + ", at every node");
}
