// Pictures of a tree for the trace: every stored value a node of its own,
// each shown with its balance factor, so that the shape is unambiguous even
// where values repeat.
#ifndef TREE_DRAWING_H_
#define TREE_DRAWING_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "avl_tree.h"

// Returns `v` in decimal with its sign, as a balance factor is shown: "+1",
// "0" or "-2".
std::string signed_text(int32_t v);

// A tree to draw as it stands at one moment, possibly in the middle of an
// operation: the stored heights may then be stale and one link not yet
// stored, so the picture computes every balance factor from the shape it
// shows, and draws the link to `replaced` as leading to `replacement`.
//
// Marks, in text before the label and in colour when `colour` is set:
//   '!' a node out of balance (+2 or -2 in the picture's shape); '*' a
//   fresh node (the new leaf, or a node that took its successor's value); '=' the
//   node holding the value sought (a search's find, the node to delete); '^'
//   a node a rotation moved; '>' the other nodes of the path.
struct Picture {
  const node* root = nullptr;
  const node* replaced = nullptr;     // a rotated subtree's old root, whose parent's
  const node* replacement = nullptr;  // link still leads to it; its new root
  std::vector<const node*> fresh;
  std::vector<const node*> path;     // the operation's path from the root
  std::vector<const node*> rotated;  // filled in Graphviz pictures
  std::vector<const node*> visits;   // a traversal's order: "3:30[0]" is visited third
  const node* sought = nullptr;
  // The lesson's own numbers for nodes holding equal values ("35 #2"), so
  // that a node keeps its number from picture to picture; nodes it lacks
  // are numbered after the largest, in pre-order.
  const std::unordered_map<const node*, int>* tags = nullptr;
  bool colour = false;        // ANSI colours for the marks
  bool hide_balance = false;  // "50[?]": for a question on the balance
};

// The marks' colours: red, green, yellow, blue, cyan; and back to plain.
constexpr char kRedText[] = "\x1b[1;31m";
constexpr char kGreenText[] = "\x1b[1;32m";
constexpr char kYellowText[] = "\x1b[33m";
constexpr char kBlueText[] = "\x1b[1;34m";
constexpr char kCyanText[] = "\x1b[36m";
constexpr char kPlainText[] = "\x1b[0m";

// Returns the picture drawn top-down, root first, as lines of text, or ""
// when the drawing would be wider than `width` columns (colours take no
// columns). Each subtree is packed as close to its sibling as the labels
// allow, its parent centred over the two. An empty tree is "(empty tree)".
std::string draw_top_down(const Picture& picture, size_t width);
std::string draw_top_down(const node* root, size_t width);

// Returns the picture drawn sideways: one node per line, indented by depth,
// with the left child before the right and a missing child shown as "-"
// where its sibling exists.
std::string draw_sideways(const Picture& picture);
std::string draw_sideways(const node* root);

// Returns the picture as a Graphviz digraph called `name`, with `caption`
// (lines of narration) as its visible title. Nodes are circles of one size,
// labelled with the value (and "#k" to tell equal values apart: the picture's
// tags, or else the k-th in pre-order)
// and the balance factor; the unbalanced node has a red ring, the fresh one
// a green ring, the path's edges are bold, rotated nodes are filled. An
// empty child is a point, and an invisible spacer keeps every child off the
// line below its parent, so left and right stay visible.
std::string draw_dot(const Picture& picture, const std::string& name,
                     const std::vector<std::string>& caption = {});

// Returns a Graphviz digraph that shows each mark of draw_dot() beside what
// it means, under `caption` (the trace's legend).
std::string draw_dot_legend(const std::vector<std::string>& caption);

#endif  // TREE_DRAWING_H_
