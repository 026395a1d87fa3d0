// Pictures of a tree for the trace: every stored value a node of its own,
// each shown with its balance factor, so that the shape is unambiguous even
// where values repeat.
#ifndef TREE_DRAWING_H_
#define TREE_DRAWING_H_

#include <cstddef>
#include <string>
#include <vector>

#include "avl_tree.h"

// Returns `v` in decimal with its sign, as a balance factor is shown: "+1",
// "0" or "-2".
std::string signed_text(int32_t v);

// A tree to draw as it stands at one moment, possibly in the middle of an
// operation: the stored heights may then be stale and one link not yet
// stored, so the picture computes every balance factor from the shape it
// shows, and draws the link to `replaced` as leading to `replacement`.
struct Picture {
  const node* root = nullptr;
  const node* replaced = nullptr;     // a rotated subtree's old root, whose parent's
  const node* replacement = nullptr;  // link still leads to it; its new root
  const node* fresh = nullptr;        // marked '*': the new leaf, or the node that took a value
  const node* unbalanced = nullptr;   // marked '!': the node out of balance
  std::vector<const node*> rotated;   // filled in Graphviz pictures
};

// Returns "value[balance]", as "30[0]", "20[+1]" or "40[-1]", from the
// stored heights.
std::string node_label(const node* n);

// Returns the picture drawn top-down, root first, as lines of text, or ""
// when the drawing would be wider than `width` columns. An empty tree is
// drawn as "(empty tree)".
std::string draw_top_down(const Picture& picture, size_t width);
std::string draw_top_down(const node* root, size_t width);

// Returns the picture drawn sideways: one node per line, indented by depth,
// with the left child before the right and a missing child shown as "-"
// where its sibling exists.
std::string draw_sideways(const Picture& picture);
std::string draw_sideways(const node* root);

// Returns the picture as a Graphviz digraph called `name`: labels carry the
// balance factors, rotated nodes are filled, and an empty child is drawn as a
// point where a node has only one, so left and right stay visible.
std::string draw_dot(const Picture& picture, const std::string& name);
std::string draw_dot(const node* root, const std::vector<const node*>& marked,
                     const std::string& name);

#endif  // TREE_DRAWING_H_
