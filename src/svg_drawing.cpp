/*
 * Turns a picture of a tree into inline SVG in two stages. A recursive walk first flattens the
 * linked nodes into a list, settling for each one its label, its style classes and its place in
 * the level. The drawing stage then works from that list alone, computing coordinates from depth
 * and place, and writes edges before nodes. Since the list is independent of the picture, a caller
 * can build several, take the largest level count and draw them all at one scale. The style sheet
 * is handed out separately and has to accompany the drawings.
 */
#include "svg_drawing.h"

#include <algorithm>
#include <vector>

#include "picture_shape.h"

namespace {

// Sizes in SVG user units.
constexpr int kCell = 52;  // the room of one place at the deepest level
constexpr int kRow = 70;   // one level
// Neighbours on the deepest level have centres 52 apart and circles 48 across, which leaves 4
// units between them before stroke width.
constexpr int kRadius = 24;
constexpr int kMargin = 30;

// Appends every one of `parts` to `*out`.
template <typename... Parts>
void append(std::string* out, const Parts&... parts) {
  (out->append(parts), ...);
}

// Adds the nodes under `n`, at `depth` and `place`, to `*tree` in pre-order.
void collect(const PictureShape& shape, bool hide_balance, NodeIds* ids, const node* n, int parent,
             int depth, uint64_t place, bool parent_on_path, SvgTree* tree) {
  // A missing child adds nothing, yet its room stays empty, because places come from the path and
  // not from counting nodes.
  if (n == nullptr) return;
  SvgNode drawn;
  drawn.id = ids->of(n);
  drawn.parent = parent;
  drawn.depth = depth;
  drawn.place = place;
  drawn.value = std::to_string(n->data);
  // The question mark goes into data-bf as well as the visible label, so a hidden balance cannot
  // be read from the markup either.
  drawn.bf = hide_balance ? "?" : signed_text(shape.balance(n));
  // A node has one mark, so unbalanced, fresh and sought exclude each other, while on-path and
  // rotated can join any of them. The class names must match the selectors in kStyle.
  const char mark = shape.mark(n);
  drawn.classes = "node";
  if (mark == '!') drawn.classes += " unbalanced";
  if (mark == '*') drawn.classes += " fresh";
  if (mark == '=') drawn.classes += " sought";
  if (shape.on_path(n)) drawn.classes += " on-path";
  if (shape.rotated(n)) drawn.classes += " rotated";
  drawn.inner_ring = mark == '*' || mark == '=';
  // A fresh node's edge is bold even if the node itself is not on the path, provided its parent
  // is.
  drawn.bold_edge = parent_on_path && (shape.on_path(n) || mark == '*');
  drawn.visit = shape.visit(n);
  tree->levels = std::max(tree->levels, depth + 1);
  // Children keep this index, not a pointer, since later push_back calls may move the nodes.
  const int here = static_cast<int>(tree->nodes.size());
  tree->nodes.push_back(std::move(drawn));
  const bool on_path = shape.on_path(n);
  collect(shape, hide_balance, ids, shape.left(n), here, depth + 1, 2 * place, on_path, tree);
  collect(shape, hide_balance, ids, shape.right(n), here, depth + 1, 2 * place + 1, on_path, tree);
}

// The drawing's own style, so that one picture stands alone, in a page or
// copied out of it.
constexpr char kStyle[] =
    "<style>.t .edge { fill: none; stroke: #555; stroke-width: 1.5; } .t .edge.path { stroke: "
    "#0072b2; "
    "stroke-width: 5; } .t circle { fill: #fff; stroke: #222; stroke-width: 1.5; } .t .on-path > "
    "circle { stroke: #0072b2; stroke-width: 4; } .t .rotated > circle { fill: #b8860b; } .t "
    ".fresh > circle { stroke: #009e73; stroke-width: 3; } .t .fresh > circle.inner { fill: none; "
    "stroke: #009e73; stroke-width: 2; } .t .unbalanced > circle { stroke: #d55e00; stroke-width: "
    "5; stroke-dasharray: 7 4; } .t text { text-anchor: middle; font-family: ui-monospace, "
    "monospace; } .t .value { font-size: 19px; font-weight: bold; } .t .bf { font-size: 13px; } .t "
    ".visit { font-size: 16px; font-weight: bold; text-anchor: end; } .t .sought > circle { "
    "stroke: "
    "#cc79a7; stroke-width: 3; } .t .sought > circle.inner { fill: none; stroke: #cc79a7; "
    "stroke-width: 2; stroke-dasharray: 2 2; }</style>";

}  // namespace

// draw_svg() does not include this itself; without it the circles would take SVG's default black
// fill.
const char* svg_style() { return kStyle; }

// The single quote is left alone, so attributes holding the result need double quotes. Text
// already escaped is escaped again: "&lt;" becomes "&amp;lt;".
std::string html_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

SvgTree svg_tree(const Picture& picture, NodeIds* ids) {
  SvgTree tree;
  if (picture.root == nullptr) return tree;
  const PictureShape shape(picture);
  collect(shape, picture.hide_balance, ids, shape.root(), -1, 0, 0, false, &tree);
  return tree;
}

std::string draw_svg(const SvgTree& tree, int levels) {
  if (tree.nodes.empty()) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"tree t\" viewBox=\"0 0 200 60\" "
           "role=\"img\" aria-label=\"empty tree\"><text x=\"100\" y=\"35\" "
           "text-anchor=\"middle\">(empty tree)</text></svg>";
  }
  // A count too small for the tree is raised here. The shift below needs levels from 1 to 64; a
  // tree with nodes has at least 1.
  levels = std::max(levels, tree.levels);
  // The deepest level has 2^(levels - 1) places; a level above, half as many,
  // each twice as wide.
  const double room = static_cast<double>(kCell) * static_cast<double>(uint64_t{1} << (levels - 1));
  // With 3 levels the room is 208. Place 1 at depth 1 is 104 wide and centred at 30 + 1.5 * 104 =
  // 186, midway between its children at 160 and 212.
  const auto x_of = [&](const SvgNode& n) {
    const double width = room / static_cast<double>(uint64_t{1} << n.depth);
    return std::to_string(
        static_cast<long long>(kMargin + (static_cast<double>(n.place) + 0.5) * width));
  };
  const auto y_of = [](const SvgNode& n) { return std::to_string(kMargin + n.depth * kRow); };
  const std::string width = std::to_string(static_cast<long long>(room) + 2LL * kMargin);
  const std::string height = std::to_string(2 * kMargin + (levels - 1) * kRow);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"tree t\" viewBox=\"0 0 " +
                    width + " " + height + "\" data-levels=\"" + std::to_string(levels) +
                    "\" role=\"img\">";
  // Edges first, under the nodes; each names its two nodes, so that it can
  // follow them when they move.
  for (const SvgNode& n : tree.nodes) {
    if (n.parent < 0) continue;
    const SvgNode& p = tree.nodes[static_cast<size_t>(n.parent)];
    append(&out, "<line class=\"edge", n.bold_edge ? " path" : "", "\" data-from=\"",
           std::to_string(p.id), "\" data-to=\"", std::to_string(n.id), "\" x1=\"", x_of(p),
           "\" y1=\"", y_of(p), "\" x2=\"", x_of(n), "\" y2=\"", y_of(n), "\"/>");
  }
  // Each node placed as a whole, its parts drawn about its centre.
  for (const SvgNode& n : tree.nodes) {
    append(&out, "<g class=\"", n.classes, "\" data-id=\"", std::to_string(n.id),
           "\" data-value=\"", n.value, "\" data-bf=\"", n.bf, "\" transform=\"translate(", x_of(n),
           " ", y_of(n), ")\">");
    append(&out, "<circle r=\"", std::to_string(kRadius), "\"/>");
    if (n.inner_ring) {
      // Drawn after the full circle, which would otherwise cover it.
      append(&out, "<circle class=\"inner\" r=\"", std::to_string(kRadius - 5), "\"/>");
    }
    append(&out, "<text y=\"1\" class=\"value\">", n.value, "</text><text y=\"17\" class=\"bf\">",
           n.bf, "</text>");
    // Zero means the node has no visit number; others stand outside the circle, at its upper left.
    if (n.visit != 0) {
      append(&out, "<text x=\"", std::to_string(-kRadius - 2), "\" y=\"",
             std::to_string(-kRadius + 2), "\" class=\"visit\">", std::to_string(n.visit),
             "</text>");
    }
    out += "</g>";
  }
  return out + "</svg>";
}
