// Pictures of a tree as SVG, for the lesson page: the third way to draw a
// Picture beside the text and the Graphviz ones, drawn from a layout of its
// own so that nothing outside the program is needed to make or view it.
//
// A node's place is its path from the root: the root in the middle, and each
// level halving the room of the one above. So a node that keeps its path
// keeps its place from picture to picture, and one that a rotation moves
// moves by exactly the change in its path. The room is set by the number of
// levels the pictures are drawn for, the same for a run of pictures.
#ifndef SVG_DRAWING_H_
#define SVG_DRAWING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "node_ids.h"
#include "picture.h"

// A picture's node as the page draws it.
struct SvgNode {
  int id = 0;       // the lesson's id of the node
  int parent = -1;  // its parent's place in SvgTree::nodes, -1 for the root
  int depth = 0;
  uint64_t place = 0;  // among the 2^depth places of its level, from the left
  std::string value, bf;
  std::string classes;      // "node unbalanced on-path", ...
  bool inner_ring = false;  // the fresh and the sought node's double ring
  bool bold_edge = false;   // the edge from its parent is on the path
  size_t visit = 0;         // its place in a traversal's order, from 1
};

// A picture's nodes, in pre-order, and the levels its tree has.
struct SvgTree {
  std::vector<SvgNode> nodes;
  int levels = 0;
};

// Returns the nodes of `picture` as drawn, named by `*ids`.
SvgTree svg_tree(const Picture& picture, NodeIds* ids);

// Returns the tree as an inline <svg> element, laid out for `levels` levels
// (at least its own). Every node is a group carrying data-id, data-value and
// data-bf, placed by a translate(); every edge a line carrying data-from and
// data-to. Marks are both colour and shape, so that they read in black and
// white and without telling red from green: the node out of balance has a
// thick dashed ring, the fresh node a double ring, the path's nodes and
// edges are bold, rotated nodes are shaded, and a traversal's visits are
// numbered beside their nodes. An empty tree is a text.
std::string draw_svg(const SvgTree& tree, int levels);

// Returns the <style> element the pictures of draw_svg() are drawn with: once
// in a page of many pictures, or inside one that stands alone.
const char* svg_style();

// Returns `text` with &, <, > and the double quote written as entities.
std::string html_escaped(const std::string& text);

#endif  // SVG_DRAWING_H_
