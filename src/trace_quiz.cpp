// The trace's side of --quiz: the moments to ask, and the right answers,
// which the trace knows from the tree's events.
#include <vector>

#include "trace.h"
#include "trace_words.h"

namespace {

// Returns the values of the tree in `choice`'s order (4, 5 or 6).
void values_in_order(const node* n, int32_t choice, std::vector<int32_t>* out) {
  if (n == nullptr) return;
  if (choice == 5) out->push_back(n->data);
  values_in_order(n->left, choice, out);
  if (choice == 4) out->push_back(n->data);
  values_in_order(n->right, choice, out);
  if (choice == 6) out->push_back(n->data);
}

}  // namespace

std::string Trace::drawing_for_question(Picture picture) const {
  picture.colour = colour_;
  const std::string text = draw_top_down(picture, width_);
  return (text.empty() ? draw_sideways(picture) : text) + "\n";
}

void Trace::ask_balance(const node* lowest) {
  if (quiz_ == nullptr || !quiz_->asking() || balance_asked_) return;
  if (choice_ != 1 && choice_ != 2) return;  // only insertions and deletions
  if (node_count_ > kMaxDrawnNodes) return;
  balance_asked_ = true;
  send_block();  // what happened so far comes first
  Picture hidden;
  hidden.root = top_;
  hidden.fresh = fresh_;
  hidden.path = path_;
  hidden.hide_balance = true;
  std::string answer;
  if (!quiz_->ask(drawing_for_question(hidden),
                  "? which node is out of balance now (its value, or none): ", &answer)) {
    return;
  }
  std::string right_answer = "none";
  std::string why = "every balance factor is -1, 0 or +1";
  bool right = false;
  if (lowest == nullptr) {
    right = answer == "none" || answer == "None" || answer == "NONE";
  } else {
    right_answer = std::to_string(lowest->data);
    const int32_t left = subtree_levels(lowest->left), right_levels = subtree_levels(lowest->right);
    why = std::string("its ") + (left > right_levels ? "left" : "right") +
          " subtree is two levels taller than its " + (left > right_levels ? "right" : "left") +
          " (left height " + std::to_string(left) + ", right height " +
          std::to_string(right_levels) + "), and no node below it is out of balance";
    std::vector<int32_t> typed;
    right = values_typed(answer, &typed) && typed.size() == 1 && typed[0] == lowest->data;
  }
  quiz_->tell(QuestionKind::out_of_balance, right, answer.empty(), right_answer, why);
}

void Trace::ask_case(const TreeEvent& e) {
  if (quiz_ == nullptr || !quiz_->asking() || node_count_ > kMaxDrawnNodes) return;
  send_block();
  const bool heavy_left = e.balance > 0;
  std::string right_answer, why;
  const std::string n = std::to_string(e.subject->data), child = std::to_string(e.other->data);
  if (e.kind == TreeEvent::Kind::insert_imbalance) {
    right_answer = std::string(heavy_left ? "L" : "R") + (e.went_left ? "L" : "R");
    why = n + " leans " + (heavy_left ? "left" : "right") + ", and " + std::to_string(e.value) +
          " went " + (e.went_left ? "left" : "right") + " at its " +
          (heavy_left ? "left" : "right") + " child " + child;
  } else {
    const bool single = heavy_left ? e.child_balance >= 0 : e.child_balance <= 0;
    right_answer = std::string(heavy_left ? "L" : "R") + (single == heavy_left ? "L" : "R");
    why = n + " leans " + (heavy_left ? "left" : "right") + ", and its " +
          (heavy_left ? "left" : "right") + " child " + child + " has balance factor " +
          signed_text(e.child_balance);
  }
  std::string answer;
  if (!quiz_->ask("", "? which case is it (LL, LR, RR or RL): ", &answer)) return;
  quiz_->tell(QuestionKind::rotation_case, case_named(answer) == right_answer, answer.empty(),
              right_answer, why);
}

void Trace::ask_successor(const TreeEvent& e) {
  if (quiz_ == nullptr || !quiz_->asking() || node_count_ > kMaxDrawnNodes) return;
  send_block();
  std::string answer;
  if (!quiz_->ask("", "? which value takes its place (its in-order successor): ", &answer)) {
    return;
  }
  std::vector<int32_t> typed;
  const bool right = values_typed(answer, &typed) && typed.size() == 1 && typed[0] == e.other->data;
  quiz_->tell(QuestionKind::successor, right, answer.empty(), std::to_string(e.other->data),
              "the leftmost node of the right subtree of " + std::to_string(e.subject->data) +
                  " holds the smallest value above it");
}

void Trace::ask_traversal(int32_t choice, const node* root) {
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
                  std::string("? type the ") + kOrders[choice - 4] + " traversal: ", &answer)) {
    return;
  }
  std::vector<int32_t> want, typed;
  values_in_order(root, choice, &want);
  std::string right_answer;
  for (const int32_t v : want)
    right_answer += (right_answer.empty() ? "" : " ") + std::to_string(v);
  const bool right = values_typed(answer, &typed) && typed == want;
  quiz_->tell(
      QuestionKind::traversal, right, answer.empty(), right_answer,
      std::string(kOrders[choice - 4]) + " visits " + kRules[choice - 4] + ", at every node");
}
