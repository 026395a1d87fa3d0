/*
 * Turns one step's tree into plain text or Graphviz source. Both text drawings build a Labels
 * table first, so the widths measured are those of the strings printed. The top-down drawing has
 * three stages: may_fit() turns down hopeless widths cheaply, Layout::place() works out offsets
 * from the leaves up, and Layout::draw() uses them to paint a Canvas, so place() must run before
 * draw(). The sideways and dot drawings need no layout and append to a string, parent before
 * children. Nodes are referred to by index, with the root at 0 and a negative index for a missing
 * child.
 */
#include "tree_drawing.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

namespace {

constexpr char kEmptyTree[] = "(empty tree)";

// The step's tree as a text drawing labels it: "[visit:]mark value[balance]",
// each label made once, since the layout asks for it several times.
class Labels {
 public:
  Labels(const StepTree& tree, DrawingStyle style) : tree_(tree), style_(style) {
    labels_.reserve(tree.nodes.size());
    for (const StepNode& n : tree.nodes) labels_.push_back(label_of(n));
  }
  const StepNode& node_at(int place) const { return tree_.nodes[static_cast<size_t>(place)]; }
  const std::string& label(int place) const { return labels_[static_cast<size_t>(place)]; }
  // Returns the colour that starts the node's label, or "".
  const char* colour(int place) const {
    // The empty string, not nullptr, stands for no colour: coloured_label() and Canvas::put() look
    // at its first character.
    if (!style_.colour) return "";
    switch (node_at(place).mark) {
      case '!':
        return kRedText;
      case '*':
        return kGreenText;
      case '>':
        return kBlueText;
      case '=':
        return kMagentaText;
      case '^':
        return kYellowText;
      default:
        return "";
    }
  }
  // Returns the label in its colour, if any.
  std::string coloured_label(int place) const {
    const char* c = colour(place);
    return *c != '\0' ? c + label(place) + kPlainText : label(place);
  }

 private:
  // Visit 3, mark '!', value 50 and balance +2 give "3:!50[+2]", or "3:!50[+2,h3]" with a height
  // of 3 levels shown, or "3:!50[?]" when the balance is hidden. A visit or mark of 0 means there
  // is none.
  std::string label_of(const StepNode& n) const {
    std::string text;
    if (n.visit != 0) text += std::to_string(n.visit) + ":";
    if (n.mark != 0) text += n.mark;
    text += std::to_string(n.value) + "[";
    if (tree_.hide_balance) {
      text += "?";  // a height would give the factors away
    } else {
      text += signed_text(n.balance);
      if (style_.show_height) text += ",h" + std::to_string(n.levels);
    }
    text += "]";
    return text;
  }

  // A reference, not a copy: the tree must outlive this object.
  const StepTree& tree_;
  DrawingStyle style_;
  std::vector<std::string> labels_;  // by place in the tree's nodes
};

// Rows of characters that grow as they are written to; labels may carry a
// colour, which takes no columns.
class Canvas {
 public:
  // Overwrites whatever the columns held. The colour is only noted beside the text, so each row
  // keeps one character per column until text() runs; the pointer itself is stored and must stay
  // valid until then.
  void put(size_t row, size_t column, const std::string& text, const char* colour = "") {
    std::string& line = line_at(row, column + text.size());
    line.replace(column, text.size(), text);
    if (*colour != '\0') colours_[{row, column}] = {colour, text.size()};
  }
  void fill(size_t row, size_t from, size_t to, char c) {
    // A child's slash may sit right beside the label, which leaves no columns for underscores.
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
      // In a row without any visible character the search gives npos, and npos + 1 wraps to 0, so
      // the whole line is erased.
      line.erase(line.find_last_not_of(' ') + 1);
      // Colours go in from the right, so the columns before stay valid.
      for (auto it = colours_.lower_bound({row + 1, 0}); it != colours_.begin();) {
        // The map is ordered by row, then column, so this bound lies just past the row's last
        // colour. Stepping back from it meets the row's colours right to left, until an earlier
        // row turns up.
        --it;
        if (it->first.first != row) break;
        const size_t column = it->first.second;
        // The reset goes in before the start code, which would otherwise push the label's end
        // along by its own length.
        line.insert(column + it->second.second, kPlainText);
        line.insert(column, it->second.first);
      }
      out += line + "\n";
    }
    return out;
  }

 private:
  // Grows the canvas to hold the row and length asked for. The reference holds only until a later
  // call adds rows, which may move the strings.
  std::string& line_at(size_t row, size_t length) {
    if (rows_.size() <= row) rows_.resize(row + 1);
    if (rows_[row].size() < length) rows_[row].resize(length, ' ');
    return rows_[row];
  }
  std::vector<std::string> rows_;
  // By row and column: the code that starts the colour, and how many columns it covers.
  std::map<std::pair<size_t, size_t>, std::pair<const char*, size_t>> colours_;
};

// The compact top-down layout. Columns are relative to a node's label centre;
// a subtree's contour is, for each of its levels, the leftmost and rightmost
// column its row of labels and '_' takes.
using Contour = std::vector<std::pair<long, long>>;

// Each child's position is stored relative to its parent, so place() can move a whole subtree by
// setting one number, and draw() adds the offsets up on its way down. `offset` needs an entry for
// every node before place() runs; the root's is not used.
struct Layout {
  const Labels& labels;
  std::vector<long> offset;  // by place: a child's centre minus its parent's

  // Returns the contour of the subtree at `n`, placing its children.
  Contour place(int n) {
    const long width = static_cast<long>(labels.label(n).size());
    // A label 5 wide spans -2 to 2; one 6 wide spans -2 to 3, leaning right. draw() halves the
    // width the same way to find the label's start, and the two must agree.
    const long low = -(width - 1) / 2;  // the label's first column
    const long high = low + width - 1;
    const int left = labels.node_at(n).left;
    const int right = labels.node_at(n).right;
    Contour mine{{low, high}};
    if (left < 0 && right < 0) return mine;
    const Contour l = left >= 0 ? place(left) : Contour{};
    const Contour r = right >= 0 ? place(right) : Contour{};
    long to_left = 0, to_right = 0;  // distances from this centre to the children's
    if (left >= 0 && right >= 0) {
      // The least distance between the children's centres that keeps a blank
      // between them on every level, and leaves room for this label between.
      long apart = (-low + 1) + (high + 1);
      // Only levels that both subtrees reach can collide. Where the left ends at 2 and the right
      // begins at -2, the centres must be 2 + 2 + 2 = 6 apart: the left then ends at column 2, the
      // right begins at 4, and 3 stays blank.
      for (size_t k = 0; k < l.size() && k < r.size(); ++k) {
        apart = std::max(apart, l[k].second - r[k].first + 2);
      }
      // Half the distance centres the parent, but both slashes must clear its label, so to_left is
      // held between -low + 1 and apart - (high + 1). The starting value of `apart` keeps those
      // bounds from crossing. A label from -2 to 3 with `apart` 7 gives to_left 3 and to_right 4.
      to_left = std::max(apart / 2, -low + 1);
      to_left = std::min(to_left, apart - (high + 1));
      to_right = apart - to_left;
    } else if (left >= 0) {
      to_left = -low + 1;  // the '/' just before the label
    } else {
      to_right = high + 1;
    }
    if (left >= 0) {
      offset[static_cast<size_t>(left)] = -to_left;
      // Underscores run from just after the slash's column to the label, so they widen this row.
      // The slash has a row to itself, over a column that the child's label covers, and needs no
      // entry.
      mine[0].first = std::min(low, -to_left + 1);
    }
    if (right >= 0) {
      offset[static_cast<size_t>(right)] = to_right;
      mine[0].second = std::max(high, to_right - 1);
    }
    const size_t depth = std::max(l.size(), r.size());
    // Level k of a child is level k + 1 here, shifted from the child's centre to this one. At
    // least one subtree reaches each level in the loop, so the extreme starting values are always
    // replaced.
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

  // Labels take the even rows and slashes the odd ones. `centre` is an absolute column, and the
  // root's must be far enough right that no column in the subtree is negative, since the casts to
  // size_t would wrap.
  void draw(int n, long centre, size_t depth, Canvas* canvas) const {
    const std::string& label = labels.label(n);
    const long width = static_cast<long>(label.size());
    const long start = centre - (width - 1) / 2;
    canvas->put(2 * depth, static_cast<size_t>(start), label, labels.colour(n));
    if (const int left = labels.node_at(n).left; left >= 0) {
      const long child = centre + offset[static_cast<size_t>(left)];
      canvas->fill(2 * depth, static_cast<size_t>(child + 1), static_cast<size_t>(start), '_');
      canvas->put(2 * depth + 1, static_cast<size_t>(child), "/");
      draw(left, child, depth + 1, canvas);
    }
    if (const int right = labels.node_at(n).right; right >= 0) {
      const long child = centre + offset[static_cast<size_t>(right)];
      canvas->fill(2 * depth, static_cast<size_t>(start + width), static_cast<size_t>(child), '_');
      canvas->put(2 * depth + 1, static_cast<size_t>(child), "\\");
      draw(right, child, depth + 1, canvas);
    }
  }
};

// Writes only what hangs below `n`; the caller has already written the line of `n` itself.
void sideways(const Labels& labels, int n, const std::string& indent, std::string* out) {
  const int children[2] = {labels.node_at(n).left, labels.node_at(n).right};
  if (children[0] < 0 && children[1] < 0) return;
  for (int i = 0; i < 2; ++i) {
    const bool last = i == 1;
    *out += indent + (last ? "`-" : "+-") + (i == 0 ? "L " : "R ");
    *out += children[i] >= 0 ? labels.coloured_label(children[i]) : "-";
    *out += "\n";
    // Below the left child a bar runs on to the right child's line, still to come; below the right
    // child blanks do. Both are two columns wide, so equal depths line up.
    if (children[i] >= 0) sideways(labels, children[i], indent + (last ? "  " : "| "), out);
  }
}

// Returns `text` fit for a double-quoted Graphviz string, lines left-aligned.
std::string dot_string(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Backslashes are doubled, so an escape that Graphviz should obey, such as the "\l" after a
    // caption line, has to be added after this call.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Nodes, empty points and spacers draw their numbers from one running count, passed down as `id`
// and handed back as the result. A root with only a right child gives n0, e1, s2, n3.
class DotWriter {
 public:
  DotWriter(const StepTree& tree, bool show_height) : tree_(tree), show_height_(show_height) {}

  // Writes the statements for the node at `place` as node `id`; returns the
  // next free id.
  int nodes(int place, int id, std::string* out) const {
    const StepNode& n = tree_.nodes[static_cast<size_t>(place)];
    std::string label = std::to_string(n.value);
    if (n.tag != 0) label += " #" + std::to_string(n.tag);
    label += "\\nbf " + signed_text(n.balance);
    if (show_height_) label += "\\nh " + std::to_string(n.levels);
    if (n.visit != 0) label += "\\nvisit " + std::to_string(n.visit);
    std::string style;
    // The fill comes from a flag and the rings from the single mark, so a rotated node can also
    // have a ring, but no node gets two.
    if (n.has(StepNode::kRotated)) style += ", style=filled, fillcolor=\"#ffcc66\"";
    if (n.mark == '!') style += ", color=red, penwidth=3";
    if (n.mark == '*') style += ", color=green3, penwidth=3";
    if (n.mark == '=') style += ", color=magenta3, penwidth=3, peripheries=2";
    const std::string me = "n" + std::to_string(id);
    *out += "  " + me + " [label=\"" + label + "\"" + style + "];\n";
    int next = id + 1;
    if (n.left < 0 && n.right < 0) return next;
    const auto child = [&](int c) {
      if (c < 0) {
        const std::string point = "e" + std::to_string(next++);
        *out += "  " + point + " [shape=point, width=0.08, label=\"\"];\n";
        *out += "  " + me + " -> " + point + " [style=dashed];\n";
        return;
      }
      const StepNode& them_node = tree_.nodes[static_cast<size_t>(c)];
      // The edge names the child before its statement is written, so `next` must not change
      // between here and the recursive call, which gives the child this very id.
      const std::string them = "n" + std::to_string(next);
      // A fresh child counts as the path's end, so the edge to a new leaf is bold even when the
      // leaf is not flagged as on the path.
      const bool bold = n.has(StepNode::kOnPath) &&
                        (them_node.has(StepNode::kOnPath) || them_node.has(StepNode::kFresh));
      *out += "  " + me + " -> " + them + (bold ? " [penwidth=3]" : "") + ";\n";
      next = nodes(c, next, out);
    };
    // Left, an invisible spacer, right: no child stands straight below.
    child(n.left);
    // Writing order matters: draw_dot() sets ordering=out, under which Graphviz places children
    // left to right as their edges appear.
    const std::string spacer = "s" + std::to_string(next++);
    *out += "  " + spacer + " [label=\"\", width=0.1, style=invis];\n";
    *out += "  " + me + " -> " + spacer + " [style=invis];\n";
    child(n.right);
    return next;
  }

 private:
  const StepTree& tree_;
  bool show_height_;
};

// Returns false when some level's labels alone, a blank between each two,
// are wider than `width`: then no layout can fit, and none is tried.
bool may_fit(const Labels& labels, int n, size_t depth, size_t width,
             std::vector<size_t>* level_width) {
  if (n < 0) return true;
  // The walk goes down one level at a time, so a level met for the first time is the next index,
  // and one push_back is enough.
  if (level_width->size() <= depth) level_width->push_back(0);
  size_t& used = (*level_width)[depth];
  used += (used > 0 ? 1 : 0) + labels.label(n).size();
  // Passing is no proof of a fit: centring and gaps can need more columns, so draw_top_down()
  // still measures the finished contour.
  if (used > width) return false;
  return may_fit(labels, labels.node_at(n).left, depth + 1, width, level_width) &&
         may_fit(labels, labels.node_at(n).right, depth + 1, width, level_width);
}

}  // namespace

std::string draw_top_down(const StepTree& tree, size_t width, DrawingStyle style) {
  if (tree.empty()) return std::string(kEmptyTree) + "\n";
  const Labels labels(tree, style);
  std::vector<size_t> level_width;
  if (!may_fit(labels, 0, 0, width, &level_width)) return "";
  Layout layout{labels, std::vector<long>(tree.nodes.size(), 0)};
  const Contour contour = layout.place(0);
  long low = 0, high = 0;
  for (const auto& [lo, hi] : contour) {
    low = std::min(low, lo);
    high = std::max(high, hi);
  }
  if (static_cast<size_t>(high - low + 1) > width) return "";
  Canvas canvas;
  // The contour counts from the root's centre, so starting at -low moves the leftmost column to 0.
  // A contour from -9 to 12 takes 22 columns, with the root's centre in column 9.
  layout.draw(0, -low, 0, &canvas);
  return canvas.text();
}

std::string draw_sideways(const StepTree& tree, DrawingStyle style) {
  if (tree.empty()) return std::string(kEmptyTree) + "\n";
  const Labels labels(tree, style);
  std::string out = labels.coloured_label(0) + "\n";
  sideways(labels, 0, "", &out);
  return out;
}

std::string draw_dot(const StepTree& tree, const std::string& name,
                     const std::vector<std::string>& caption, bool show_height) {
  std::string out = "digraph \"" + dot_string(name) + "\" {\n  graph [ordering=out";
  if (!caption.empty()) {
    out += ", labelloc=t, labeljust=l, fontname=\"monospace\", label=\"";
    // In a Graphviz label "\l" ends a line and aligns it left, where "\n" would centre it.
    for (const std::string& line : caption) out += dot_string(line) + "\\l";
    out += "\"";
  }
  out += "];\n  node [shape=circle, fixedsize=true, width=0.9];\n";
  if (tree.empty()) {
    out += "  empty [shape=plaintext, label=\"" + std::string(kEmptyTree) + "\"];\n";
  } else {
    DotWriter(tree, show_height).nodes(0, 0, &out);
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
  // The style strings repeat those that DotWriter::nodes() writes; a change to one must be made in
  // the other, or the legend shows marks the drawings do not use.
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
    // `i` has already moved on, so 2 means the second sample, the one out of balance.
    out.append("  m").append(id).append(" [label=\"5\\nbf ").append(i == 2 ? "+2" : "0");
    out.append("\"").append(sample.style).append("];\n");
    out.append("  t").append(id).append(" [shape=plaintext, fixedsize=false, label=\"");
    out.append(sample.meaning).append("\"];\n");
    // With rankdir=LR an edge's head is ranked to the right of its tail, so this unseen edge sets
    // the meaning beside its sample.
    out.append("  m").append(id).append(" -> t").append(id).append(" [style=invis];\n");
  }
  // These two stand outside the table because a bold edge needs a pair of nodes and a visit needs
  // a further label line.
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
