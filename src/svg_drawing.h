// Pictures of a tree as SVG, for the lesson page: the third way to draw a
// Picture beside the text and the Graphviz ones, drawn from a layout of its
// own so that nothing outside the program is needed to make or view it.
#ifndef SVG_DRAWING_H_
#define SVG_DRAWING_H_

#include <string>

#include "tree_drawing.h"

// Returns the picture as an inline <svg> element. Every node is a circle
// with its value and its balance factor, in a group that carries them as
// data-value and data-bf. Marks are both colour and shape, so that they read
// in black and white and without telling red from green: the node out of
// balance has a thick dashed ring, the fresh node a double ring, the path's
// nodes and edges are bold, rotated nodes are shaded, and a traversal's
// visits are numbered beside their nodes. An empty tree is a text.
std::string draw_svg(const Picture& picture);

// Returns the <style> element the pictures of draw_svg() are drawn with: once
// in a page of many pictures, or inside one that stands alone.
const char* svg_style();

// Returns `text` with &, <, > and the double quote written as entities.
std::string html_escaped(const std::string& text);

#endif  // SVG_DRAWING_H_
