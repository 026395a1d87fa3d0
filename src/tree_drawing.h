// Pictures of a step's tree (step_tree.h) for the trace: every stored value a
// node of its own, each shown with its balance factor, so that the shape is
// unambiguous even where values repeat. They draw the step's value alone:
// every height, factor and mark is the step's.
#ifndef TREE_DRAWING_H_
#define TREE_DRAWING_H_

#include <cstddef>
#include <string>
#include <vector>

#include "step_tree.h"

// How a text drawing shows its labels.
struct DrawingStyle {
  bool colour = false;       // ANSI colours for the marks
  bool show_height = false;  // "50[+1,h3]": each node's height too, in levels
};

// Returns the tree drawn top-down, root first, as lines of text, or ""
// when the drawing would be wider than `width` columns (colours take no
// columns). Each subtree is packed as close to its sibling as the labels
// allow, its parent centred over the two. An empty tree is "(empty tree)".
std::string draw_top_down(const StepTree& tree, size_t width, DrawingStyle style = {});

// Returns the tree drawn sideways: one node per line, indented by depth,
// with the left child before the right and a missing child shown as "-"
// where its sibling exists.
std::string draw_sideways(const StepTree& tree, DrawingStyle style = {});

// Returns the tree as a Graphviz digraph called `name`, with `caption`
// (lines of narration) as its visible title. Nodes are circles of one size,
// labelled with the value (and "#k" to tell equal values apart: the step's
// tags), the balance factor and, with `show_height`, the height; the
// unbalanced node has a red ring, the fresh one a green ring, the path's
// edges are bold, rotated nodes are filled. An empty child is a point, and
// an invisible spacer keeps every child off the line below its parent, so
// left and right stay visible.
std::string draw_dot(const StepTree& tree, const std::string& name,
                     const std::vector<std::string>& caption = {}, bool show_height = false);

// Returns a Graphviz digraph that shows each mark of draw_dot() beside what
// it means, under `caption` (the trace's legend).
std::string draw_dot_legend(const std::vector<std::string>& caption);

#endif  // TREE_DRAWING_H_
