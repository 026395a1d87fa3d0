#include "tree_drawing.h"

#include <algorithm>

namespace {

constexpr char kEmptyTree[] = "(empty tree)";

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
size_t place(const node* n, size_t depth, size_t* next, Canvas* canvas) {
  const size_t left_centre = n->left != nullptr ? place(n->left, depth + 1, next, canvas) : 0;
  const std::string label = node_label(n);
  const size_t start = *next;
  *next += label.size() + 1;
  const size_t right_centre = n->right != nullptr ? place(n->right, depth + 1, next, canvas) : 0;
  canvas->put(2 * depth, start, label);
  if (n->left != nullptr) {
    canvas->fill(2 * depth, left_centre + 1, start, '_');
    canvas->put(2 * depth + 1, left_centre, "/");
  }
  if (n->right != nullptr) {
    canvas->fill(2 * depth, start + label.size(), right_centre, '_');
    canvas->put(2 * depth + 1, right_centre, "\\");
  }
  return start + (label.size() - 1) / 2;
}

// Returns the columns the top-down drawing of `n` needs: every label and one
// blank after each but the last.
size_t drawing_width(const node* n) {
  if (n == nullptr) return 0;
  return drawing_width(n->left) + node_label(n).size() + 1 + drawing_width(n->right);
}

void sideways(const node* n, const std::string& indent, std::string* out) {
  if (n->left == nullptr && n->right == nullptr) return;
  const node* children[2] = {n->left, n->right};
  for (int i = 0; i < 2; ++i) {
    const bool last = i == 1;
    *out += indent + (last ? "`-" : "+-") + (i == 0 ? "L " : "R ");
    *out += children[i] != nullptr ? node_label(children[i]) : "-";
    *out += "\n";
    if (children[i] != nullptr) sideways(children[i], indent + (last ? "  " : "| "), out);
  }
}

// Writes the dot statements for `n` as node `id`; returns the next free id.
int dot_nodes(const node* n, int id, const std::vector<const node*>& marked, std::string* out) {
  const bool rotated = std::find(marked.begin(), marked.end(), n) != marked.end();
  *out += "  n" + std::to_string(id) + " [label=\"" + std::to_string(n->data) + "\\nbf " +
          signed_text(balance_factor(n)) + "\"" +
          (rotated ? ", style=filled, fillcolor=\"#ffcc66\", xlabel=\"rotated\"" : "") + "];\n";
  int next = id + 1;
  if (n->left == nullptr && n->right == nullptr) return next;
  for (const node* child : {n->left, n->right}) {
    const std::string child_id = (child != nullptr ? "n" : "e") + std::to_string(next);
    if (child == nullptr) {
      *out += "  " + child_id + " [shape=point, width=0.08, label=\"\"];\n";
      *out += "  n" + std::to_string(id) + " -> " + child_id + " [style=dashed];\n";
      ++next;
    } else {
      *out += "  n" + std::to_string(id) + " -> " + child_id + ";\n";
      next = dot_nodes(child, next, marked, out);
    }
  }
  return next;
}

}  // namespace

std::string signed_text(int32_t v) { return v > 0 ? "+" + std::to_string(v) : std::to_string(v); }

std::string node_label(const node* n) {
  return std::to_string(n->data) + "[" + signed_text(balance_factor(n)) + "]";
}

std::string draw_top_down(const node* root, size_t width) {
  if (root == nullptr) return std::string(kEmptyTree) + "\n";
  if (drawing_width(root) - 1 > width) return "";
  Canvas canvas;
  size_t next = 0;
  place(root, 0, &next, &canvas);
  return canvas.text();
}

std::string draw_sideways(const node* root) {
  if (root == nullptr) return std::string(kEmptyTree) + "\n";
  std::string out = node_label(root) + "\n";
  sideways(root, "", &out);
  return out;
}

std::string draw_dot(const node* root, const std::vector<const node*>& marked,
                     const std::string& name) {
  std::string out = "digraph \"" + name + "\" {\n  graph [ordering=out];\n  node [shape=circle];\n";
  if (root == nullptr) {
    out += "  empty [shape=plaintext, label=\"" + std::string(kEmptyTree) + "\"];\n";
  } else {
    dot_nodes(root, 0, marked, &out);
  }
  return out + "}\n";
}
