// A picture of the tree at one moment of the lesson: the live tree as the
// trace sees it, with the nodes to mark. The step's tree (step_tree.h) is
// made from it, once, and every view draws that.
#ifndef PICTURE_H_
#define PICTURE_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "avl_tree.h"

// Returns `v` in decimal with its sign, as a balance factor is shown: "+1",
// "0" or "-2".
inline std::string signed_text(int32_t v) {
  return v > 0 ? "+" + std::to_string(v) : std::to_string(v);
}

// A tree to draw as it stands at one moment, possibly in the middle of an
// operation: the stored heights may then be stale and one link not yet
// stored, so the step's tree measures every balance factor on the shape the
// picture shows, and takes the link to `replaced` as leading to `replacement`.
//
// Marks, in text before the label (and in colour, when asked):
//   '!' a node out of balance (+2 or -2 in the picture's shape); '*' a
//   fresh node (the new leaf, or a node that took its successor's value); '=' the
//   node holding the value sought (a search's find, the node to delete); '^'
//   a node whose parent a rotation changed; '>' the other nodes of the path.
struct Picture {
  const node* root = nullptr;
  const node* replaced = nullptr;     // a rotated subtree's old root, whose parent's
  const node* replacement = nullptr;  // link still leads to it; its new root
  std::vector<const node*> fresh;
  std::vector<const node*> path;     // the operation's path from the root
  std::vector<const node*> rotated;  // their parent changed by a rotation: '^', filled in Graphviz
  std::vector<const node*> visits;   // a traversal's order: "3:30[0]" is visited third
  const node* sought = nullptr;
  // The lesson's own numbers for nodes holding equal values ("35 #2"), so
  // that a node keeps its number from picture to picture; nodes it lacks
  // are numbered after the largest, in pre-order.
  const std::unordered_map<const node*, int>* tags = nullptr;
  bool hide_balance = false;  // "50[?]": for a question on the balance
};

// The marks' colours, the page's too: red for the node out of balance, green
// for the fresh one, blue for the path, magenta for the node sought, yellow
// for a node a rotation gave a new parent; and back to plain.
constexpr char kRedText[] = "\x1b[1;31m";
constexpr char kGreenText[] = "\x1b[1;32m";
constexpr char kBlueText[] = "\x1b[1;34m";
constexpr char kMagentaText[] = "\x1b[1;35m";
constexpr char kYellowText[] = "\x1b[33m";
constexpr char kPlainText[] = "\x1b[0m";

#endif  // PICTURE_H_
