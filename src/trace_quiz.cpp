// The trace's side of --quiz: the moments to ask, and the right answers,
// which the trace knows from the tree's events.
#include <vector>

#include "quiz.h"
#include "stream_view.h"
#include "trace.h"
#include "trace_words.h"
#include "tree_drawing.h"

namespace {

// Accepts "none" as well as a value, since ask_balance() may have no node to name;
// names_one_value() is the stricter check, for questions where a node must be given.
bool names_a_node(const std::string& answer) {
  return node_named(answer).kind != NodeAnswer::Kind::unreadable;
}
bool names_a_case(const std::string& answer) { return !case_named(answer).empty(); }
bool names_one_value(const std::string& answer) {
  return node_named(answer).kind == NodeAnswer::Kind::value;
}
// Only whether the text can be read matters here, so the values are dropped; ask_traversal() reads
// the answer again to compare them.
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

// Takes the picture by value because it sets the colour on it. draw_top_down() returns an empty
// text when the tree is wider than the stream, and the sideways form, which has no width limit, is
// used instead. The added line break leaves a blank line before the question.
std::string Trace::drawing_for_question(Picture picture) const {
  picture.colour = stream_->colour();
  const std::string text = draw_top_down(picture, stream_->width());
  return (text.empty() ? draw_sideways(picture) : text) + "\n";
}

// A null `lowest` means that no node is out of balance, so "none" is then the right answer.
void Trace::ask_balance(const node* lowest) {
  if (quiz_ == nullptr || !quiz_->asking() || balance_asked_) return;
  // Only insertions and deletions.
  if (choice_ != MenuChoice::insert && choice_ != MenuChoice::remove) return;
  if (node_count_ > kMaxDrawnNodes) return;
  // Set before asking, so a question that ask() gives up on is not put again while the flag
  // stands.
  balance_asked_ = true;
  send_block();  // what happened so far comes first
  Picture hidden;
  hidden.root = top_;
  hidden.fresh = fresh_;
  hidden.path = path_;
  // The drawing leaves the balance factors out, as they would give the answer away.
  hidden.hide_balance = true;
  std::string answer;
  if (!quiz_->ask(drawing_for_question(hidden),
                  "? which node is out of balance now (its value, or none): ",
                  "(type one value, such as 30, or none)", names_a_node, &answer)) {
    return;
  }
  const NodeAnswer named = node_named(answer);
  if (lowest == nullptr) {
    quiz_->tell(QuestionKind::out_of_balance, named.kind == NodeAnswer::Kind::none, answer.empty(),
                "none", "every balance factor is -1, 0 or +1");
    return;
  }
  // Any node at +2 or -2 is a right answer; the repair starts at the lowest.
  const std::vector<const node*> above = unbalanced_above(lowest);
  const std::string low = std::to_string(lowest->data);
  bool right = false, right_above = false;
  if (named.kind == NodeAnswer::Kind::value) {
    // Values are compared, not nodes. With 30 lowest and 50 above it, "30" sets `right`, while
    // "50" sets only `right_above`, which also counts as correct but adds the note on where the
    // repair starts.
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
  // The levels are counted on the tree itself, so the explanation does not depend on stored
  // heights in the middle of an operation. Left 2 and right 0, for example, gives "its left
  // subtree is two levels taller than its right".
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

// `e.subject` is the node out of balance and `e.other` its child on the taller side; both are read
// without a check, so the event must carry them.
void Trace::ask_case(const TreeEvent& e) {
  if (quiz_ == nullptr || !quiz_->asking() || node_count_ > kMaxDrawnNodes) return;
  send_block();
  const bool heavy_left = e.balance > 0;
  // The case is the tree's own choice; the reason is told from the event.
  const std::string right_answer = case_letters(e.rotation_case);
  std::string why;
  const std::string n = std::to_string(e.subject->data), child = std::to_string(e.other->data);
  // An insertion is explained by the way the new value went: 40 put into 50 -> 30 reads "50 leans
  // left, and 40 went right at its left child 30", which is LR. A deletion has no such value, so
  // the child's balance factor is the reason instead.
  if (e.kind == TreeEvent::Kind::insert_imbalance) {
    why = n + " leans " + (heavy_left ? "left" : "right") + ", and " + std::to_string(e.value) +
          " went " + (e.went_left ? "left" : "right") + " at its " +
          (heavy_left ? "left" : "right") + " child " + child;
  } else {
    why = n + " leans " + (heavy_left ? "left" : "right") + ", and its " +
          (heavy_left ? "left" : "right") + " child " + child + " has balance factor " +
          signed_text(e.child_balance);
  }
  std::string answer;
  if (!quiz_->ask("", "? which case is it (LL, LR, RR or RL): ", "(type LL, LR, RR or RL)",
                  names_a_case, &answer)) {
    return;
  }
  quiz_->tell(QuestionKind::rotation_case, case_named(answer) == right_answer, answer.empty(),
              right_answer, why);
}

// Must run while `e.subject` still holds its old value, because the question and the explanation
// both read it as the value to be replaced.
void Trace::ask_successor(const TreeEvent& e) {
  if (quiz_ == nullptr || !quiz_->asking() || node_count_ > kMaxDrawnNodes) return;
  send_block();
  // The first question follows the picture of the deletion's start; one that
  // follows another copy comes with the tree as that copy left it.
  std::string before;
  if (took_value_ != nullptr) {
    Picture now;
    now.root = top_;
    now.fresh = fresh_;
    now.path = path_;
    now.sought = e.subject;
    before = drawing_for_question(now);
  }
  std::string answer;
  if (!quiz_->ask(
          before,
          "? which value takes the place of " + name(e.subject) + ", its in-order successor: ",
          "(type one value, such as 30)", names_one_value, &answer)) {
    return;
  }
  const NodeAnswer named = node_named(answer);
  const int32_t s = e.other->data;
  const bool right = named.kind == NodeAnswer::Kind::value && named.value == s;
  const std::string n = std::to_string(e.subject->data);
  // The two values can be equal: an equal value is inserted to the left, but a right rotation can
  // lift that node and leave the other one in its right subtree. "Greater than" would then be
  // false, so the sentence changes.
  quiz_->tell(QuestionKind::successor, right, answer.empty(), std::to_string(s),
              "the leftmost node of the right subtree of " + n + " holds " +
                  (s == e.subject->data ? "the smallest value there, " + n + ", equal to its own"
                                        : "the smallest value greater than " + n));
}

// `visits_` must already hold the whole traversal, since it is the right answer here. `order`
// indexes both tables below, so it must be 0, 1 or 2, in their order.
void Trace::ask_traversal(size_t order, const node* root) {
  if (quiz_ == nullptr || !quiz_->asking() || root == nullptr || node_count_ > 31) return;
  static const char* const kOrders[] = {"in-order", "pre-order", "post-order"};
  static const char* const kRules[] = {"the left subtree, then the node, then the right subtree",
                                       "the node, then its left subtree, then its right subtree",
                                       "the left subtree, then the right subtree, then the node"};
  send_block();
  Picture plain;
  plain.root = root;
  std::string answer;
  if (!quiz_->ask(drawing_for_question(plain),
                  std::string("? type the ") + kOrders[order] + " traversal: ",
                  "(type the values in order, such as 1 2 3)", names_values, &answer)) {
    return;
  }
  std::vector<int32_t> want, typed;
  for (const node* n : visits_) want.push_back(n->data);
  std::string right_answer;
  for (const int32_t v : want)
    right_answer += (right_answer.empty() ? "" : " ") + std::to_string(v);
  // Both length and order must match: for 1 2 3, neither "1 2" nor "1 3 2" is right.
  const bool right = values_typed(answer, &typed) && typed == want;
  quiz_->tell(QuestionKind::traversal, right, answer.empty(), right_answer,
              std::string(kOrders[order]) + " visits " + kRules[order] + ", at every node");
}
