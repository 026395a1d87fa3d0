#include "svg_drawing.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "picture_shape.h"

namespace {

// Sizes in SVG user units.
constexpr int kColumn = 56;  // one in-order place
constexpr int kRow = 72;     // one level
constexpr int kRadius = 22;
constexpr int kMargin = 34;

// Appends every one of `parts` to `*out`.
template <typename... Parts>
void append(std::string* out, const Parts&... parts) {
  (out->append(parts), ...);
}

struct Placed {
  const node* n;
  int x, y;
};

// Places every node: its column is its in-order place, its row its depth,
// so a parent always lies between its subtrees and nothing overlaps.
void place(const PictureShape& shape, const node* n, int depth, int* column,
           std::vector<Placed>* out) {
  if (n == nullptr) return;
  place(shape, shape.left(n), depth + 1, column, out);
  out->push_back({n, kMargin + *column * kColumn, kMargin + depth * kRow});
  ++*column;
  place(shape, shape.right(n), depth + 1, column, out);
}

// The drawing's own style, so that one picture stands alone, in a page or
// copied out of it.
constexpr char kStyle[] =
    "<style>.t .edge { fill: none; stroke: #555; stroke-width: 1.5; } .t .edge.path { stroke: "
    "#0072b2; "
    "stroke-width: 5; } .t circle { fill: #fff; stroke: #222; stroke-width: 1.5; } .t .on-path > "
    "circle { stroke: #0072b2; stroke-width: 4; } .t .rotated > circle { fill: #ffcc66; } .t "
    ".fresh > circle { stroke: #009e73; stroke-width: 3; } .t .fresh > circle.inner { fill: none; "
    "stroke: #009e73; stroke-width: 2; } .t .unbalanced > circle { stroke: #d55e00; stroke-width: "
    "5; stroke-dasharray: 7 4; } .t text { text-anchor: middle; font-family: ui-monospace, "
    "monospace; } .t .value { font-size: 15px; font-weight: bold; } .t .bf { font-size: 12px; } .t "
    ".visit { font-size: 13px; font-weight: bold; text-anchor: end; } .t .sought > circle { "
    "stroke: "
    "#cc79a7; stroke-width: 3; } .t .sought > circle.inner { fill: none; stroke: #cc79a7; "
    "stroke-width: 2; stroke-dasharray: 2 2; }</style>";

}  // namespace

const char* svg_style() { return kStyle; }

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

std::string draw_svg(const Picture& picture) {
  if (picture.root == nullptr) {
    return "<svg class=\"tree\" viewBox=\"0 0 200 60\" width=\"200\" height=\"60\" role=\"img\" "
           "aria-label=\"empty tree\"><text x=\"100\" y=\"35\" text-anchor=\"middle\">(empty "
           "tree)</text></svg>";
  }
  const PictureShape shape(picture);
  std::vector<Placed> placed;
  int columns = 0;
  place(shape, shape.root(), 0, &columns, &placed);
  // Lookups by node, made once: trees of up to 2000 nodes are drawn.
  std::unordered_map<const node*, const Placed*> at;
  int depth = 0;
  for (const Placed& p : placed) {
    at[p.n] = &p;
    depth = std::max(depth, (p.y - kMargin) / kRow);
  }
  const int width = 2 * kMargin + (columns - 1) * kColumn;
  const int height = 2 * kMargin + depth * kRow;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"tree t\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) + "\" width=\"" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" role=\"img\">";
  // Edges first, under the nodes, as two paths (plain and bold) rather than
  // an element each, to keep a slide small. A lone child shows its side by
  // its column.
  std::string plain_edges, path_edges;
  for (const Placed& p : placed) {
    for (const node* child : {shape.left(p.n), shape.right(p.n)}) {
      if (child == nullptr) continue;
      const Placed& c = *at[child];
      const bool bold = shape.on_path(p.n) && (shape.on_path(child) || shape.mark(child) == '*');
      append(bold ? &path_edges : &plain_edges, "M", std::to_string(p.x), " ", std::to_string(p.y),
             "L", std::to_string(c.x), " ", std::to_string(c.y));
    }
  }
  if (!plain_edges.empty()) append(&out, "<path class=\"edge\" d=\"", plain_edges, "\"/>");
  if (!path_edges.empty()) append(&out, "<path class=\"edge path\" d=\"", path_edges, "\"/>");
  // Each node placed as a whole, its parts drawn about its centre.
  for (const Placed& p : placed) {
    const char mark = shape.mark(p.n);
    const std::string value = std::to_string(p.n->data);
    const std::string bf = signed_text(shape.balance(p.n));
    std::string classes = "node";
    if (mark == '!') classes += " unbalanced";
    if (mark == '*') classes += " fresh";
    if (mark == '=') classes += " sought";
    if (shape.on_path(p.n)) classes += " on-path";
    if (shape.rotated(p.n)) classes += " rotated";
    append(&out, "<g class=\"", classes, "\" data-value=\"", value, "\" data-bf=\"", bf,
           "\" transform=\"translate(", std::to_string(p.x), " ", std::to_string(p.y), ")\">");
    append(&out, "<circle r=\"", std::to_string(kRadius), "\"/>");
    if (mark == '*' || mark == '=') {
      append(&out, "<circle class=\"inner\" r=\"", std::to_string(kRadius - 5), "\"/>");
    }
    append(&out, "<text y=\"-2\" class=\"value\">", value, "</text><text y=\"13\" class=\"bf\">",
           bf, "</text>");
    if (const size_t k = shape.visit(p.n)) {
      append(&out, "<text x=\"", std::to_string(-kRadius - 2), "\" y=\"",
             std::to_string(-kRadius + 2), "\" class=\"visit\">", std::to_string(k), "</text>");
    }
    out += "</g>";
  }
  return out + "</svg>";
}
