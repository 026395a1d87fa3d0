/*
 * Builds the trace's English text by joining strings from the values passed in. The functions
 * share only constant text and small helpers, keep nothing between calls and can be called in any
 * order. Several results are made to be passed on: a continue clause becomes another sentence's
 * `follows`, an operation's name opens its descent sentence, and a node's name with its place can
 * serve as the `name` or `who` of a repair sentence. Lines about a detail within a step start with
 * two spaces. No line ends with a newline, so adding one is left to the caller.
 */
#include "narration.h"

#include "console.h"
#include "picture.h"
#include "shell_quote.h"

namespace {

constexpr char kRange[] = "a 32-bit number runs from -2147483648 to 2147483647";

// Returns `clause` after "; ", or "" for "".
std::string then(const std::string& clause) { return clause.empty() ? "" : "; " + clause; }

// Every choice but insert and remove falls to "search", traversals included, so operation_named()
// sorts those out before it calls this.
const char* operation_name(MenuChoice choice) {
  switch (choice) {
    case MenuChoice::insert:
      return "insert";
    case MenuChoice::remove:
      return "delete";
    default:
      return "search";
  }
}

// Returns 0, 1 or 2 for the in-order, pre-order and post-order traversals.
size_t order_of(MenuChoice order) {
  // Anything but in-order and pre-order gives 2, so callers must pass a traversal. The result
  // indexes the name tables below, whose entries must keep this order.
  return order == MenuChoice::inorder ? 0 : order == MenuChoice::preorder ? 1 : 2;
}

}  // namespace

std::string continue_clause(std::string_view waiting, bool glued_only) {
  size_t at = 0;
  while (at < waiting.size() && is_input_space(static_cast<unsigned char>(waiting[at]))) ++at;
  // A nonzero `at` means that white space was skipped, so the word is not glued to what was read.
  // For " yes" the clause is empty with `glued_only`; without it the word runs from 1 to 4.
  if (at == waiting.size() || (glued_only && at > 0)) return "";
  size_t end = at;
  while (end < waiting.size() && !is_input_space(static_cast<unsigned char>(waiting[end]))) ++end;
  // At most 20 bytes of it, cut between characters, and escaped where it
  // could act on the terminal.
  const std::string_view whole = waiting.substr(at, end - at);
  // May come to less than 20 when a character would straddle the limit. Comparing it with the
  // whole word's size below decides whether "..." is added.
  const size_t shown = whole_characters(whole, 20);
  const std::string word = terminal_safe(whole.substr(0, shown));
  // Only the first byte decides the answer: "yes" and "Yak" both go on, while "abc" ends the run.
  const char first = waiting[at];
  const bool goes_on = first == 'y' || first == 'Y';
  // The question takes one byte, which may be the start of a character.
  const std::string takes =
      end - at == 1 ? "takes it"
                    : "takes its \"" + terminal_safe(std::string_view(&first, 1)) + "\"";
  return "\"" + word + (shown < whole.size() ? "..." : "") +
         "\" stays in the input, so the continue question " + takes + ", which " +
         (goes_on ? "goes on" : "ends the run");
}

std::string unreadable_choice_sentence(bool out_of_range, const std::string& follows) {
  return (out_of_range ? std::string("choice: out of range (") + kRange + "), so an invalid choice"
                       : std::string("choice: not a readable number, so an invalid choice")) +
         then(follows);
}

std::string unreadable_value_sentence(MenuChoice choice, bool out_of_range,
                                      const std::string& follows) {
  const std::string name = operation_name(choice);
  return (out_of_range ? name + ": the value is out of range (" + kRange + "), nothing done"
                       : name + ": the value is not a readable number, nothing done") +
         then(follows);
}

std::string off_menu_sentence(int32_t choice) {
  return "choice " + std::to_string(choice) + ": not on the menu, so an invalid choice";
}

// A traversal takes no value, so `value` is ignored for it.
std::string operation_named(MenuChoice choice, int32_t value) {
  if (is_traversal(choice)) {
    static const char* const kNames[] = {"inorder", "preorder", "postorder"};
    return kNames[order_of(choice)];
  }
  return std::string(operation_name(choice)) + " " + std::to_string(value);
}

std::string traversal_sentence(MenuChoice order) {
  static const char* const kOrders[] = {"in-order", "pre-order", "post-order"};
  static const char* const kRules[] = {"left subtree, node, right subtree",
                                       "node, left subtree, right subtree",
                                       "left subtree, right subtree, node"};
  const size_t k = order_of(order);
  return std::string(kOrders[k]) + " traversal of the tree (" + kRules[k] + "):";
}

// An empty tree leaves just "  it prints", with no numbers after it.
std::string printed_sentence(const std::vector<int32_t>& visited) {
  std::string printed = "  it prints";
  for (const int32_t v : visited) printed += " " + std::to_string(v);
  return printed;
}

// Each comparison is written from the side of `value`: going for 35, a node holding 50 reads "50
// (35 < 50, left)". An empty path gives an empty string, which descent_sentence() handles before
// calling this.
std::string path_text(const std::vector<int32_t>& path, int32_t value, PathKind how) {
  const std::string v = std::to_string(value);
  std::string text;
  for (const int32_t data : path) {
    const std::string d = std::to_string(data);
    if (!text.empty()) text += " -> ";
    text += d;
    text += " (";
    if (data < value) {
      text.append(v).append(" > ").append(d).append(", right)");
    } else if (data > value) {
      text.append(v).append(" < ").append(d).append(", left)");
    } else {
      // `how` matters only here: an insertion passes an equal node on its left and goes on down,
      // while other operations stop at it.
      text += how == PathKind::insertion ? "equal, left)" : "equal)";
    }
  }
  return text;
}

std::string descent_sentence(const std::string& operation, MenuChoice choice, int32_t value,
                             const std::vector<int32_t>& path, bool found,
                             const std::string& follows) {
  const std::string v = std::to_string(value);
  std::string where =
      path.empty() ? "the tree is empty" : "path " + path_text(path, value, path_kind_of(choice));
  if (choice == MenuChoice::insert) {
    if (path.empty()) {
      where += ", new leaf at the root";
    } else {
      // The new leaf hangs from the last node met. An equal value goes left, in step with
      // path_text(): inserting 35 with 35 last on the path gives "new leaf left of 35".
      const int32_t last = path.back();
      where += std::string(", new leaf ") + (last < value ? "right" : "left") + " of " +
               std::to_string(last);
    }
  } else if (choice == MenuChoice::remove) {
    where += found ? ": found" : ": " + v + " is not stored, so nothing changes";
    // Replaces the text built so far, so an empty tree gets this one message whatever `found`
    // says.
    if (path.empty()) where = "the tree is empty: nothing to delete";
  } else {
    where += found ? ": found" : ", not found";
  }
  return operation + ": " + where + then(follows);
}

std::string no_memory_sentence() { return "  no memory for a new node: the tree is unchanged"; }

// A left rotation raises the pivot's right child and a right rotation its left one, hence the
// opposite side in the text.
std::string rotation_sentence(bool left, int32_t pivot, int32_t raised) {
  const std::string rotation = left ? "rotate_left" : "rotate_right";
  return "  " + rotation + "(" + std::to_string(pivot) + "): its " + (left ? "right" : "left") +
         " child " + std::to_string(raised) + " takes its place";
}

// The first letter is the heavy side and the second the side of that child. Two equal letters need
// a single rotation and two different ones a double: 'L' then 'R' gives "left-right case, double
// rotation".
std::string case_in_words(RotationCase c) {
  const std::string letters = case_letters(c);
  const auto side = [](char letter) { return letter == 'L' ? "left" : "right"; };
  return std::string(side(letters[0])) + "-" + side(letters[1]) + " case, " +
         (letters[0] == letters[1] ? "single" : "double") + " rotation";
}

namespace {

std::string heights(int32_t left, int32_t right) {
  return "left height " + std::to_string(left) + ", right height " + std::to_string(right);
}

}  // namespace

std::string insert_imbalance_sentence(const std::string& name, int32_t balance, int32_t left,
                                      int32_t right, int32_t value, bool went_left,
                                      const std::string& child, bool equal_to_child,
                                      RotationCase c) {
  // The balance factor is left height minus right height, so a positive one means the left side is
  // heavy. Heights 2 and 0 give 2 and name the left child.
  const char* side = balance > 0 ? "left" : "right";
  return "  node " + name + " has balance factor " + signed_text(balance) + " (" +
         heights(left, right) + "); " + std::to_string(value) + " went " +
         (went_left ? "left" : "right") + " at its " + side + " child " + child +
         (equal_to_child ? ", as equal values do" : "") + ": " + case_in_words(c);
}

// `above` must hold at least one node. Three are joined as "a, b and c", two as "a and b", and one
// takes the singular wording.
std::string mended_above_sentence(const std::vector<NamedFactor>& above, int32_t lowest) {
  std::string text;
  for (size_t i = 0; i < above.size(); ++i) {
    text += (i == 0                  ? ""
             : i + 1 == above.size() ? " and "
                                     : ", ") +
            std::to_string(above[i].value) + " (balance factor " + signed_text(above[i].balance) +
            ")";
  }
  const bool one = above.size() == 1;
  return "  " + std::string(one ? "node " : "nodes ") + text + (one ? " is" : " are") +
         " out of balance too: repairing " + std::to_string(lowest) + " mends " +
         (one ? "it" : "them") +
         ", since its subtree gets back the height it had before the "
         "insertion";
}

// An insertion's case is explained by the way the value went; here no value was added, so the
// heavy child's own balance factor explains it.
std::string delete_imbalance_sentence(const std::string& name, int32_t balance, int32_t left,
                                      int32_t right, const std::string& child,
                                      int32_t child_balance, RotationCase c) {
  const char* side = balance > 0 ? "left" : "right";
  return "  node " + name + " has balance factor " + signed_text(balance) + " (" +
         heights(left, right) + "); its " + side + " child " + child + " has balance factor " +
         signed_text(child_balance) + ": " + case_in_words(c);
}

std::string still_unbalanced_sentence(bool middle, const std::string& name, int32_t left,
                                      int32_t right) {
  // Said as "<who> is at <factor> <heights>: <why>".
  std::string said =
      middle ? "  for the moment " + name + " is at " : "  node " + name + " is now at ";
  // The factor is worked out from the heights, so the two cannot disagree: left 1 and right 3 give
  // -2.
  said += signed_text(left - right);
  said += middle ? " itself (left height " : " too (left height ";
  said += std::to_string(left);
  said += ", right height ";
  said += std::to_string(right);
  // The middle node of a double rotation; or a node above a deletion's
  // repair.
  said += middle ? "): the second rotation mends it"
                 : "): the repair below left its subtree a level shorter, so the repair goes "
                   "on up to it";
  return said;
}

// `path` lists node names already made by the caller, joined in the order given.
std::string successor_sentence(const std::string& who, int32_t successor,
                               const std::vector<std::string>& path) {
  std::string successor_path;
  for (const std::string& name : path) {
    successor_path += (successor_path.empty() ? "" : " -> ") + name;
  }
  const std::string s = std::to_string(successor);
  return "  " + who + " has a right child, so it takes the value of its in-order successor " + s +
         ", the leftmost node of its right subtree (path " + successor_path + "); then " + s +
         " is deleted from that subtree";
}

std::string stops_above_successor_sentence(int32_t value) {
  const std::string v = std::to_string(value);
  return "  going down that subtree for " + v + ", the deletion stops at the first node holding " +
         v +
         ", above the successor's own node, and deletes that node instead: the values left "
         "are the same";
}

// `left_child` is read only when `has_left_child` is true. A node with a right child does not
// belong here: it takes its successor's value instead, as successor_sentence() tells.
std::string unlinked_sentence(const std::string& who, bool has_left_child, int32_t left_child) {
  if (!has_left_child) return "  " + who + " is a leaf: it is removed";
  return "  " + who + " has no right child: it is removed, and its left child " +
         std::to_string(left_child) + " takes its place";
}

std::string named_with_place(int32_t value, const std::string& place) {
  return place.empty() ? std::to_string(value) : std::to_string(value) + " (" + place + ")";
}

// For the root, `left` and `parent` are ignored.
std::string place_named(bool is_root, bool left, const std::string& parent) {
  if (is_root) return "the root";
  return std::string("the ") + (left ? "left" : "right") + " child of " + parent;
}

// The closing comma lets a verb follow: as the `who` of unlinked_sentence() it reads "the
// successor's own node, 40, is a leaf: it is removed".
std::string successor_own_node(int32_t value, const std::string& place) {
  return "the successor's own node, " + std::to_string(value) +
         (place.empty() ? "" : " (" + place + ")") + ",";
}

std::string size_summary(size_t count, int32_t levels) {
  return "tree: " + std::to_string(count) + " values, height " + std::to_string(levels);
}
