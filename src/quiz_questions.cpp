/*
 * Turns one lesson step into the questions to ask before it is shown, and judges what is typed in
 * reply. questions_for chooses by the step: a traversal question, else a successor question, else
 * the balance question followed by the rotation case. Each builder copies values and wording out
 * of the step's nodes into the Question, so judge needs nothing but the Question and the typed
 * text. readable_for and judge rest on the same readers, node_named, case_named and values_typed,
 * so an answer is judged by the reading that let it through.
 */
#include "quiz_questions.h"

#include <algorithm>
#include <utility>

#include "trace_words.h"

namespace {

// "none" passes here as well as a value, since a balanced tree makes it the right answer.
bool names_a_node(const std::string& answer) {
  return node_named(answer).kind != NodeAnswer::Kind::unreadable;
}
bool names_a_case(const std::string& answer) { return !case_named(answer).empty(); }
// Stricter than names_a_node: a successor always exists when it is asked for, so "none" earns the
// hint instead of a verdict.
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
    // The test for the first item has to precede the test for the last: a list of one is both, and
    // would otherwise begin with " and ". With three nodes, i = 1 takes ", " and i = 2, the last,
    // takes " and ".
    text += (i == 0 ? "" : i + 1 == nodes.size() ? " and " : ", ") + std::to_string(nodes[i]->data);
  }
  return text;
}

// Which node is out of balance now: asked once per insertion or deletion.
bool balance_question(const LessonStep& step, Question* q) {
  // Returning false leaves the caller's flag unset, so a later step of the same pass can still
  // ask.
  if (step.picture == nullptr) return false;
  if (step.choice != MenuChoice::insert && step.choice != MenuChoice::remove) return false;
  q->kind = QuestionKind::out_of_balance;
  q->shows = Question::Shows::hidden_balance;
  q->prompt = "? which node is out of balance now (its value, or none): ";
  q->hint = "(type one value, such as 30, or none)";
  const node* const lowest = step.unbalanced;
  if (lowest == nullptr) {
    q->none_is_right = true;
    q->right_answer = "none";
    q->why = "every balance factor is -1, 0 or +1";
    return true;
  }
  // Any node at +2 or -2 is a right answer; the repair starts at the lowest.
  const std::vector<const node*>& above = step.also_unbalanced;
  const std::string low = std::to_string(lowest->data);
  // right_values and notes grow together, one entry each, because judge uses the position found in
  // the first as the index into the second. The lowest node's note is empty: there is nothing to
  // add to "right".
  q->right_values.push_back(lowest->data);
  q->notes.emplace_back();
  for (const node* n : above) {
    if (n->data == lowest->data) continue;  // the same answer as the lowest
    const std::string v = std::to_string(n->data);
    q->right_values.push_back(n->data);
    std::string note = v;
    note += " is out of balance; the repair starts at the lowest node out of balance, ";
    note += low;
    note += ", and mending it mends ";
    note += v;
    note += " too";
    q->notes.push_back(std::move(note));
  }
  // With heights 3 and 1 this reads "its left subtree is two levels taller than its right (left
  // height 3, right height 1)". The words "two levels" are fixed, so they rely on the lowest node
  // being at exactly +2 or -2.
  const int32_t left = subtree_levels(lowest->left), right = subtree_levels(lowest->right);
  q->why = std::string("its ") + (left > right ? "left" : "right") +
           " subtree is two levels taller than its " + (left > right ? "right" : "left") +
           " (left height " + std::to_string(left) + ", right height " + std::to_string(right) +
           "), and no node below it is out of balance";
  if (!above.empty()) {
    q->why += "; " + values_listed(above) + " above it " + (above.size() > 1 ? "are" : "is") +
              " out of balance too, and mending " + low + " mends " +
              (above.size() > 1 ? "them" : "it");
  }
  // With 30 lowest and 50 above it, the answer shown is "30 (or 50)".
  q->right_answer = above.empty() ? low : low + " (or " + values_listed(above) + ")";
  return true;
}

// The step must carry both an unbalanced node and its heavy child, as both are dereferenced here;
// questions_for calls this when step.unbalanced is set. Shows stays at nothing, so the question
// refers to the picture already on the terminal.
Question case_question(const LessonStep& step) {
  Question q;
  q.kind = QuestionKind::rotation_case;
  q.prompt = "? which case is it (LL, LR, RR or RL): ";
  q.hint = "(type LL, LR, RR or RL)";
  const bool heavy_left = step.balance > 0;
  // The case is the tree's own choice; the reason is told from its facts.
  q.right_case = case_letters(step.rotation_case);
  q.right_answer = q.right_case;
  const std::string n = std::to_string(step.unbalanced->data);
  const std::string child = std::to_string(step.heavy_child->data);
  const char* side = heavy_left ? "left" : "right";
  // An insertion is explained by the path the new value took, a deletion by the child's balance
  // factor, since no value went down. For LR after inserting 20: "30 leans left, and 20 went right
  // at its left child 10".
  if (step.after_insertion) {
    q.why = n + " leans " + side + ", and " + std::to_string(step.value) + " went " +
            (step.went_left ? "left" : "right") + " at its " + side + " child " + child;
  } else {
    q.why = n + " leans " + side + ", and its " + side + " child " + child +
            " has balance factor " + signed_text(step.child_balance);
  }
  return q;
}

// Needs step.successor and at least one node in step.took_value, whose first entry supplies the
// value being replaced.
Question successor_question(const LessonStep& step) {
  Question q;
  q.kind = QuestionKind::successor;
  // The first question follows the picture of the deletion's start; one that
  // follows another copy comes with the tree as that copy left it.
  q.shows = step.picture != nullptr ? Question::Shows::as_it_stands : Question::Shows::nothing;
  q.prompt = "? which value takes the place of " + step.taker_name + ", its in-order successor: ";
  q.hint = "(type one value, such as 30)";
  const int32_t s = step.successor->data;
  const int32_t own = step.took_value.front()->data;
  const std::string n = std::to_string(own);
  q.right_values = {s};
  q.notes = {""};
  q.right_answer = std::to_string(s);
  // Equal values can sit in the right subtree, so the successor may equal the value it replaces;
  // "greater than" would then be false, hence the two wordings.
  q.why = "the leftmost node of the right subtree of " + n + " holds " +
          (s == own ? "the smallest value there, " + n + ", equal to its own"
                    : "the smallest value greater than " + n);
  return q;
}

// Returns false, leaving *q untouched, for an empty tree or one too large to type out.
bool traversal_question(const LessonStep& step, Question* q) {
  if (step.picture == nullptr || step.picture->root == nullptr ||
      step.node_count > kMaxTraversalNodes) {
    return false;
  }
  static const char* const kOrders[] = {"in-order", "pre-order", "post-order"};
  static const char* const kRules[] = {"the left subtree, then the node, then the right subtree",
                                       "the node, then its left subtree, then its right subtree",
                                       "the left subtree, then the right subtree, then the node"};
  // Any choice other than in-order or pre-order counts as post-order; the index picks both the
  // name and the rule, so the two tables must keep the same order.
  const size_t order = step.choice == MenuChoice::inorder    ? 0
                       : step.choice == MenuChoice::preorder ? 1
                                                             : 2;
  q->kind = QuestionKind::traversal;
  q->shows = Question::Shows::plain;
  q->prompt = std::string("? type the ") + kOrders[order] + " traversal: ";
  q->hint = "(type the values in order, such as 1 2 3)";
  // The expected sequence is the step's own visit list, kept as numbers for judge and as text such
  // as "1 2 3" for display.
  for (const node* n : step.picture->visits) {
    q->right_sequence.push_back(n->data);
    q->right_answer += (q->right_answer.empty() ? "" : " ") + std::to_string(n->data);
  }
  q->why = std::string(kOrders[order]) + " visits " + kRules[order] + ", at every node";
  return true;
}

}  // namespace

std::vector<Question> questions_for(const LessonStep& step, bool* balance_asked) {
  std::vector<Question> asked;
  if (step.node_count > kMaxAskedNodes) return asked;
  Question q;
  if (step.kind == StepKind::traversal) {
    if (traversal_question(step, &q)) asked.push_back(std::move(q));
  } else if (step.successor != nullptr) {
    asked.push_back(successor_question(step));
  } else {
    // The flag is tested first and set only once a question was really made. In a pass with two
    // repairs, the first step can ask for the node and then the case, while the second asks for
    // the case alone.
    if (!*balance_asked && balance_question(step, &q)) {
      *balance_asked = true;
      asked.push_back(std::move(q));
    }
    if (step.unbalanced != nullptr) asked.push_back(case_question(step));
  }
  return asked;
}

Quiz::Readable readable_for(QuestionKind kind) {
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
  // Reached only by a value outside the enumerators; it keeps every path returning a function.
  return names_values;
}

// right starts false and is set only by a match, so an unreadable answer to a node question counts
// as wrong.
Verdict judge(const Question& q, const std::string& answer) {
  Verdict verdict;
  verdict.typed_nothing = answer.empty();
  switch (q.kind) {
    case QuestionKind::out_of_balance:
    case QuestionKind::successor: {
      const NodeAnswer named = node_named(answer);
      // When none is right, right_values is empty and any number is wrong; otherwise "none" falls
      // through both branches and stays wrong.
      if (q.none_is_right) {
        verdict.right = named.kind == NodeAnswer::Kind::none;
      } else if (named.kind == NodeAnswer::Kind::value) {
        const auto it = std::find(q.right_values.begin(), q.right_values.end(), named.value);
        verdict.right = it != q.right_values.end();
        if (verdict.right) verdict.note = q.notes[static_cast<size_t>(it - q.right_values.begin())];
      }
      break;
    }
    case QuestionKind::rotation_case:
      verdict.right = case_named(answer) == q.right_case;
      break;
    case QuestionKind::traversal: {
      std::vector<int32_t> typed;
      // Length, order and repeats must all agree: for 1 2 3, "1, 2, 3" is right, but "1 2" and "1
      // 3 2" are not.
      verdict.right = values_typed(answer, &typed) && typed == q.right_sequence;
      break;
    }
  }
  return verdict;
}
