// Pictures of a tree for the trace: every stored value a node of its own,
// each shown with its balance factor, so that the shape is unambiguous even
// where values repeat.
#ifndef TREE_DRAWING_H_
#define TREE_DRAWING_H_

#include <cstddef>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "picture.h"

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
