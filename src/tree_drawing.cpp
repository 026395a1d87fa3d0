#include "tree_drawing.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr char kEmptyTree[] = "(empty tree)";

// The picture's tree as drawn: links through the substitution, and each
// node's height and balance factor computed from that shape.
class Shape {
 public:
  explicit Shape(const Picture& picture) : picture_(picture) {
    if (picture.root != nullptr) measure(root());
  }
  const node* root() const { return follow(nullptr, picture_.root); }
  const node* left(const node* n) const { return follow(n, n->left); }
  const node* right(const node* n) const { return follow(n, n->right); }
  int32_t balance(const node* n) const { return levels(left(n)) - levels(right(n)); }
  // Returns "value[balance]", with the picture's mark before it.
  std::string label(const node* n) const {
    const char* mark = n == picture_.unbalanced ? "!" : n == picture_.fresh ? "*" : "";
    return mark + std::to_string(n->data) + "[" + signed_text(balance(n)) + "]";
  }
  bool rotated(const node* n) const {
    return std::find(picture_.rotated.begin(), picture_.rotated.end(), n) != picture_.rotated.end();
  }

 private:
  // The new subtree root's own link to the old one is right; only the stale
  // link from above is drawn through.
  const node* follow(const node* from, const node* link) const {
    const bool stale = link != nullptr && link == picture_.replaced && from != picture_.replacement;
    return stale ? picture_.replacement : link;
  }
  // Returns the levels of the subtree `n`: 0 when empty, 1 for a leaf.
  int32_t levels(const node* n) const { return n == nullptr ? 0 : levels_.at(n); }
  int32_t measure(const node* n) {
    if (n == nullptr) return 0;
    const int32_t l = measure(left(n));
    const int32_t r = measure(right(n));
    return levels_[n] = 1 + (l > r ? l : r);
  }
  const Picture& picture_;
  std::unordered_map<const node*, int32_t> levels_;
};

Picture plain(const node* root) {
  Picture picture;
  picture.root = root;
  return picture;
}

// Rows of characters that grow as they are written to.
class Canvas {
 public:
  void put(size_t row, size_t column, const std::string& text) {
    std::string& line = line_at(row, column + text.size());
    line.replace(column, text.size(), text);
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
    for (std::string line : rows_) {
      line.erase(line.find_last_not_of(' ') + 1);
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
};

// Places the subtree `n` at `depth`: every node takes the next columns in
// in-order, so no two labels can overlap, and a parent is joined to its
// children by a run of '_' on its own row and a '/' or '\' above each child.
// Returns the column of n's label centre; `*next` is the first free column.
size_t place(const Shape& shape, const node* n, size_t depth, size_t* next, Canvas* canvas) {
  const node* const left = shape.left(n);
  const node* const right = shape.right(n);
  const size_t left_centre = left != nullptr ? place(shape, left, depth + 1, next, canvas) : 0;
  const std::string label = shape.label(n);
  const size_t start = *next;
  *next += label.size() + 1;
  const size_t right_centre = right != nullptr ? place(shape, right, depth + 1, next, canvas) : 0;
  canvas->put(2 * depth, start, label);
  if (left != nullptr) {
    canvas->fill(2 * depth, left_centre + 1, start, '_');
    canvas->put(2 * depth + 1, left_centre, "/");
  }
  if (right != nullptr) {
    canvas->fill(2 * depth, start + label.size(), right_centre, '_');
    canvas->put(2 * depth + 1, right_centre, "\\");
  }
  return start + (label.size() - 1) / 2;
}

// Returns the columns the top-down drawing of `n` needs: every label and one
// blank after each but the last.
size_t drawing_width(const Shape& shape, const node* n) {
  if (n == nullptr) return 0;
  return drawing_width(shape, shape.left(n)) + shape.label(n).size() + 1 +
         drawing_width(shape, shape.right(n));
}

void sideways(const Shape& shape, const node* n, const std::string& indent, std::string* out) {
  const node* children[2] = {shape.left(n), shape.right(n)};
  if (children[0] == nullptr && children[1] == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    const bool last = i == 1;
    *out += indent + (last ? "`-" : "+-") + (i == 0 ? "L " : "R ");
    *out += children[i] != nullptr ? shape.label(children[i]) : "-";
    *out += "\n";
    if (children[i] != nullptr) sideways(shape, children[i], indent + (last ? "  " : "| "), out);
  }
}

// Writes the dot statements for `n` as node `id`; returns the next free id.
int dot_nodes(const Shape& shape, const node* n, int id, std::string* out) {
  const bool rotated = shape.rotated(n);
  *out += "  n" + std::to_string(id) + " [label=\"" + std::to_string(n->data) + "\\nbf " +
          signed_text(shape.balance(n)) + "\"" +
          (rotated ? ", style=filled, fillcolor=\"#ffcc66\", xlabel=\"rotated\"" : "") + "];\n";
  int next = id + 1;
  const node* const left = shape.left(n);
  const node* const right = shape.right(n);
  if (left == nullptr && right == nullptr) return next;
  for (const node* child : {left, right}) {
    const std::string child_id = (child != nullptr ? "n" : "e") + std::to_string(next);
    if (child == nullptr) {
      *out += "  " + child_id + " [shape=point, width=0.08, label=\"\"];\n";
      *out += "  n" + std::to_string(id) + " -> " + child_id + " [style=dashed];\n";
      ++next;
    } else {
      *out += "  n" + std::to_string(id) + " -> " + child_id + ";\n";
      next = dot_nodes(shape, child, next, out);
    }
  }
  return next;
}

}  // namespace

std::string signed_text(int32_t v) { return v > 0 ? "+" + std::to_string(v) : std::to_string(v); }

std::string node_label(const node* n) {
  return std::to_string(n->data) + "[" + signed_text(balance_factor(n)) + "]";
}

std::string draw_top_down(const Picture& picture, size_t width) {
  if (picture.root == nullptr) return std::string(kEmptyTree) + "\n";
  const Shape shape(picture);
  if (drawing_width(shape, shape.root()) - 1 > width) return "";
  Canvas canvas;
  size_t next = 0;
  place(shape, shape.root(), 0, &next, &canvas);
  return canvas.text();
}

std::string draw_top_down(const node* root, size_t width) {
  return draw_top_down(plain(root), width);
}

std::string draw_sideways(const Picture& picture) {
  if (picture.root == nullptr) return std::string(kEmptyTree) + "\n";
  const Shape shape(picture);
  std::string out = shape.label(shape.root()) + "\n";
  sideways(shape, shape.root(), "", &out);
  return out;
}

std::string draw_sideways(const node* root) { return draw_sideways(plain(root)); }

std::string draw_dot(const Picture& picture, const std::string& name) {
  std::string out = "digraph \"" + name + "\" {\n  graph [ordering=out];\n  node [shape=circle];\n";
  if (picture.root == nullptr) {
    out += "  empty [shape=plaintext, label=\"" + std::string(kEmptyTree) + "\"];\n";
  } else {
    const Shape shape(picture);
    dot_nodes(shape, shape.root(), 0, &out);
  }
  return out + "}\n";
}

std::string draw_dot(const node* root, const std::vector<const node*>& marked,
                     const std::string& name) {
  Picture picture = plain(root);
  picture.rotated = marked;
  return draw_dot(picture, name);
}
