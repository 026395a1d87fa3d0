#include "tree_drawing.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "equal_value_tags.h"
#include "picture_shape.h"

namespace {

constexpr char kEmptyTree[] = "(empty tree)";

Picture plain(const node* root) {
  Picture picture;
  picture.root = root;
  return picture;
}

// Rows of characters that grow as they are written to; labels may carry a
// colour, which takes no columns.
class Canvas {
 public:
  void put(size_t row, size_t column, const std::string& text, const char* colour = "") {
    std::string& line = line_at(row, column + text.size());
    line.replace(column, text.size(), text);
    if (*colour != '\0') colours_[{row, column}] = {colour, text.size()};
  }
  void fill(size_t row, size_t from, size_t to, char c) {
    if (from >= to) return;
    std::string& line = line_at(row, to);
    std::fill(line.begin() + static_cast<std::ptrdiff_t>(from),
              line.begin() + static_cast<std::ptrdiff_t>(to), c);
  }
  // Returns the rows as lines, without trailing blanks.
  std::string text() const {
    std::string out;
    for (size_t row = 0; row < rows_.size(); ++row) {
      std::string line = rows_[row];
      line.erase(line.find_last_not_of(' ') + 1);
      // Colours go in from the right, so the columns before stay valid.
      for (auto it = colours_.lower_bound({row + 1, 0}); it != colours_.begin();) {
        --it;
        if (it->first.first != row) break;
        const size_t column = it->first.second;
        line.insert(column + it->second.second, kPlainText);
        line.insert(column, it->second.first);
      }
      out += line + "\n";
    }
    return out;
  }

 private:
  std::string& line_at(size_t row, size_t length) {
    if (rows_.size() <= row) rows_.resize(row + 1);
    if (rows_[row].size() < length) rows_[row].resize(length, ' ');
    return rows_[row];
  }
  std::vector<std::string> rows_;
  std::map<std::pair<size_t, size_t>, std::pair<const char*, size_t>> colours_;
};

// The compact top-down layout. Columns are relative to a node's label centre;
// a subtree's contour is, for each of its levels, the leftmost and rightmost
// column its row of labels and '_' takes.
using Contour = std::vector<std::pair<long, long>>;

struct Layout {
  const PictureShape& shape;
  std::unordered_map<const node*, long> offset;  // a child's centre minus its parent's

  // Returns the contour of the subtree `n`, placing its children.
  Contour place(const node* n) {
    const long width = static_cast<long>(shape.label(n).size());
    const long low = -(width - 1) / 2;  // the label's first column
    const long high = low + width - 1;
    const node* const left = shape.left(n);
    const node* const right = shape.right(n);
    Contour mine{{low, high}};
    if (left == nullptr && right == nullptr) return mine;
    const Contour l = left != nullptr ? place(left) : Contour{};
    const Contour r = right != nullptr ? place(right) : Contour{};
    long to_left = 0, to_right = 0;  // distances from this centre to the children's
    if (left != nullptr && right != nullptr) {
      // The least distance between the children's centres that keeps a blank
      // between them on every level, and leaves room for this label between.
      long apart = (-low + 1) + (high + 1);
      for (size_t k = 0; k < l.size() && k < r.size(); ++k) {
        apart = std::max(apart, l[k].second - r[k].first + 2);
      }
      to_left = std::max(apart / 2, -low + 1);
      to_left = std::min(to_left, apart - (high + 1));
      to_right = apart - to_left;
    } else if (left != nullptr) {
      to_left = -low + 1;  // the '/' just before the label
    } else {
      to_right = high + 1;
    }
    if (left != nullptr) {
      offset[left] = -to_left;
      mine[0].first = std::min(low, -to_left + 1);
    }
    if (right != nullptr) {
      offset[right] = to_right;
      mine[0].second = std::max(high, to_right - 1);
    }
    const size_t depth = std::max(l.size(), r.size());
    for (size_t k = 0; k < depth; ++k) {
      long lo = LONG_MAX, hi = LONG_MIN;
      if (k < l.size()) {
        lo = std::min(lo, l[k].first - to_left);
        hi = std::max(hi, l[k].second - to_left);
      }
      if (k < r.size()) {
        lo = std::min(lo, r[k].first + to_right);
        hi = std::max(hi, r[k].second + to_right);
      }
      mine.emplace_back(lo, hi);
    }
    return mine;
  }

  void draw(const node* n, long centre, size_t depth, Canvas* canvas) const {
    const std::string& label = shape.label(n);
    const long width = static_cast<long>(label.size());
    const long start = centre - (width - 1) / 2;
    canvas->put(2 * depth, static_cast<size_t>(start), label, shape.colour(n));
    if (const node* left = shape.left(n)) {
      const long child = centre + offset.at(left);
      canvas->fill(2 * depth, static_cast<size_t>(child + 1), static_cast<size_t>(start), '_');
      canvas->put(2 * depth + 1, static_cast<size_t>(child), "/");
      draw(left, child, depth + 1, canvas);
    }
    if (const node* right = shape.right(n)) {
      const long child = centre + offset.at(right);
      canvas->fill(2 * depth, static_cast<size_t>(start + width), static_cast<size_t>(child), '_');
      canvas->put(2 * depth + 1, static_cast<size_t>(child), "\\");
      draw(right, child, depth + 1, canvas);
    }
  }
};

void sideways(const PictureShape& shape, const node* n, const std::string& indent,
              std::string* out) {
  const node* children[2] = {shape.left(n), shape.right(n)};
  if (children[0] == nullptr && children[1] == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    const bool last = i == 1;
    *out += indent + (last ? "`-" : "+-") + (i == 0 ? "L " : "R ");
    *out += children[i] != nullptr ? shape.coloured_label(children[i]) : "-";
    *out += "\n";
    if (children[i] != nullptr) sideways(shape, children[i], indent + (last ? "  " : "| "), out);
  }
}

// Returns `text` fit for a double-quoted Graphviz string, lines left-aligned.
std::string dot_string(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

class DotWriter {
 public:
  explicit DotWriter(const PictureShape& shape) : shape_(shape), tags_(shape) {}

  // Writes the statements for `n` as node `id`; returns the next free id.
  int nodes(const node* n, int id, std::string* out) {
    std::string label = std::to_string(n->data);
    if (tags_.shared(n)) label += " #" + std::to_string(tags_.tag(n));
    label += "\\nbf " + signed_text(shape_.balance(n));
    if (shape_.picture().show_height) label += "\\nh " + std::to_string(shape_.levels(n));
    if (const size_t k = shape_.visit(n)) label += "\\nvisit " + std::to_string(k);
    std::string style;
    if (shape_.rotated(n)) style += ", style=filled, fillcolor=\"#ffcc66\"";
    const char mark = shape_.mark(n);
    if (mark == '!') style += ", color=red, penwidth=3";
    if (mark == '*') style += ", color=green3, penwidth=3";
    if (mark == '=') style += ", color=magenta3, penwidth=3, peripheries=2";
    const std::string me = "n" + std::to_string(id);
    *out += "  " + me + " [label=\"" + label + "\"" + style + "];\n";
    int next = id + 1;
    const node* const left = shape_.left(n);
    const node* const right = shape_.right(n);
    if (left == nullptr && right == nullptr) return next;
    const auto child = [&](const node* c) {
      if (c == nullptr) {
        const std::string point = "e" + std::to_string(next++);
        *out += "  " + point + " [shape=point, width=0.08, label=\"\"];\n";
        *out += "  " + me + " -> " + point + " [style=dashed];\n";
        return;
      }
      const std::string them = "n" + std::to_string(next);
      const bool bold = shape_.on_path(n) && (shape_.on_path(c) || shape_.fresh(c));
      *out += "  " + me + " -> " + them + (bold ? " [penwidth=3]" : "") + ";\n";
      next = nodes(c, next, out);
    };
    // Left, an invisible spacer, right: no child stands straight below.
    child(left);
    const std::string spacer = "s" + std::to_string(next++);
    *out += "  " + spacer + " [label=\"\", width=0.1, style=invis];\n";
    *out += "  " + me + " -> " + spacer + " [style=invis];\n";
    child(right);
    return next;
  }

 private:
  const PictureShape& shape_;
  EqualValueTags tags_;
};

// Returns false when some level's labels alone, a blank between each two,
// are wider than `width`: then no layout can fit, and none is tried.
bool may_fit(const PictureShape& shape, const node* n, size_t depth, size_t width,
             std::vector<size_t>* level_width) {
  if (n == nullptr) return true;
  if (level_width->size() <= depth) level_width->push_back(0);
  size_t& used = (*level_width)[depth];
  used += (used > 0 ? 1 : 0) + shape.label(n).size();
  if (used > width) return false;
  return may_fit(shape, shape.left(n), depth + 1, width, level_width) &&
         may_fit(shape, shape.right(n), depth + 1, width, level_width);
}

}  // namespace

std::string draw_top_down(const Picture& picture, size_t width) {
  if (picture.root == nullptr) return std::string(kEmptyTree) + "\n";
  const PictureShape shape(picture);
  std::vector<size_t> level_width;
  if (!may_fit(shape, shape.root(), 0, width, &level_width)) return "";
  Layout layout{shape, {}};
  const Contour contour = layout.place(shape.root());
  long low = 0, high = 0;
  for (const auto& [lo, hi] : contour) {
    low = std::min(low, lo);
    high = std::max(high, hi);
  }
  if (static_cast<size_t>(high - low + 1) > width) return "";
  Canvas canvas;
  layout.draw(shape.root(), -low, 0, &canvas);
  return canvas.text();
}

std::string draw_top_down(const node* root, size_t width) {
  return draw_top_down(plain(root), width);
}

std::string draw_sideways(const Picture& picture) {
  if (picture.root == nullptr) return std::string(kEmptyTree) + "\n";
  const PictureShape shape(picture);
  std::string out = shape.coloured_label(shape.root()) + "\n";
  sideways(shape, shape.root(), "", &out);
  return out;
}

std::string draw_sideways(const node* root) { return draw_sideways(plain(root)); }

std::string draw_dot(const Picture& picture, const std::string& name,
                     const std::vector<std::string>& caption) {
  std::string out = "digraph \"" + dot_string(name) + "\" {\n  graph [ordering=out";
  if (!caption.empty()) {
    out += ", labelloc=t, labeljust=l, fontname=\"monospace\", label=\"";
    for (const std::string& line : caption) out += dot_string(line) + "\\l";
    out += "\"";
  }
  out += "];\n  node [shape=circle, fixedsize=true, width=0.9];\n";
  if (picture.root == nullptr) {
    out += "  empty [shape=plaintext, label=\"" + std::string(kEmptyTree) + "\"];\n";
  } else {
    const PictureShape shape(picture);
    DotWriter(shape).nodes(shape.root(), 0, &out);
  }
  return out + "}\n";
}

std::string draw_dot_legend(const std::vector<std::string>& caption) {
  std::string out =
      "digraph \"legend\" {\n  graph [rankdir=LR, labelloc=t, labeljust=l, "
      "fontname=\"monospace\", label=\"";
  for (const std::string& line : caption) out += dot_string(line) + "\\l";
  out += "\"];\n  node [shape=circle, fixedsize=true, width=0.9];\n";
  struct Sample {
    const char* style;
    const char* meaning;
  };
  static const Sample kSamples[] = {
      {"", "a node: its value, and its balance factor bf"},
      {", color=red, penwidth=3", "out of balance (bf +2 or -2)"},
      {", color=green3, penwidth=3", "the new leaf, or the node that took its successor's value"},
      {", color=magenta3, penwidth=3, peripheries=2", "the node holding the value sought"},
      {", style=filled, fillcolor=\"#ffcc66\"", "a node whose parent a rotation changed"},
  };
  int i = 0;
  for (const Sample& sample : kSamples) {
    const std::string id = std::to_string(i++);
    out.append("  m").append(id).append(" [label=\"5\\nbf ").append(i == 2 ? "+2" : "0");
    out.append("\"").append(sample.style).append("];\n");
    out.append("  t").append(id).append(" [shape=plaintext, fixedsize=false, label=\"");
    out.append(sample.meaning).append("\"];\n");
    out.append("  m").append(id).append(" -> t").append(id).append(" [style=invis];\n");
  }
  out +=
      "  p0 [label=\"5\\nbf 0\"];\n  p1 [label=\"3\\nbf 0\"];\n  p0 -> p1 [penwidth=3];\n"
      "  tp [shape=plaintext, fixedsize=false, label=\"a bold edge: the operation's path\"];\n"
      "  p1 -> tp [style=invis];\n"
      "  v0 [label=\"5\\nbf 0\\nvisit 3\"];\n"
      "  tv [shape=plaintext, fixedsize=false, label=\"in a traversal, the third node "
      "visited\"];\n"
      "  v0 -> tv [style=invis];\n";
  return out + "}\n";
}
