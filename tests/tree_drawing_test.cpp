// The drawings of a step's tree: top-down until too wide, sideways, and
// Graphviz; labels, marks and colours as the step's tree gives them.
#include "tree_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "step_tree_of.h"

namespace {

TEST(TreeDrawing, HeightsBesideTheFactorsWhenAskedButNeverWithTheFactorsHidden) {
  node* root = nullptr;
  for (int v : {20, 10, 30, 40}) root = insert(root, v);
  Picture picture;
  picture.root = root;
  const DrawingStyle heights{false, true};
  EXPECT_EQ(draw_top_down(tree_of(picture), 80, heights),
            "    20[-1,h3]\n"
            "   /         \\\n"
            "10[0,h1] 30[-1,h2]\n"
            "                  \\\n"
            "               40[0,h1]\n");
  EXPECT_NE(draw_dot(tree_of(picture), "step 1", {}, true).find("label=\"30\\nbf -1\\nh 2\""),
            std::string::npos);
  // A question's tree hides the heights with the factors, which they would give away.
  picture.hide_balance = true;
  EXPECT_EQ(draw_top_down(tree_of(picture), 80, heights).find(",h"), std::string::npos);
  destroy_tree(root);
}

// What any compact drawing must be, checked against the tree it draws: every
// line within the width, every word a whole label (with its links) or a run
// of links (so no two labels overlap), the k-th row of labels the nodes of
// depth k from left to right, each with its balance factor, and each parent
// between its two children.
std::string drawing_fault(const node* root, const std::string& drawing, size_t width) {
  struct Label {
    size_t row, centre2;  // twice the centre column, so that halves stay exact
    std::string text;
  };
  std::vector<Label> labels;
  std::istringstream lines(drawing);
  size_t label_rows = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > width) return "a line wider than " + std::to_string(width) + ": " + line;
    bool has_label = false;
    for (size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
      const size_t end = std::min(line.find(' ', at), line.size());
      const std::string word = line.substr(at, end - at);
      if (word.find_first_not_of("/\\_") != std::string::npos) {
        // A label may have runs of '_' at its sides: the links to its children.
        const size_t first = line.find_first_not_of('_', at);
        const size_t last = line.find_last_not_of('_', end - 1);
        has_label = true;
        labels.push_back({label_rows, first + last, line.substr(first, last + 1 - first)});
      }
      at = line.find_first_not_of(' ', end);
    }
    if (has_label) ++label_rows;
  }
  // Each row's labels from left to right are that depth's nodes in order.
  std::vector<std::vector<const node*>> rows;
  std::function<void(const node*, size_t)> walk = [&](const node* n, size_t depth) {
    if (n == nullptr) return;
    if (rows.size() <= depth) rows.resize(depth + 1);
    walk(n->left, depth + 1);
    rows[depth].push_back(n);
    walk(n->right, depth + 1);
  };
  walk(root, 0);
  if (rows.size() != label_rows) return "not one row of labels per level";
  std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
    return a.row != b.row ? a.row < b.row : a.centre2 < b.centre2;
  });
  std::map<const node*, size_t> centre2;
  size_t next = 0;
  for (const std::vector<const node*>& row : rows) {
    for (const node* n : row) {
      if (next == labels.size()) return "fewer labels than nodes";
      const Label& label = labels[next++];
      const std::string want = std::to_string(n->data) + "[" + signed_text(balance_factor(n)) + "]";
      if (label.text != want) return "label " + label.text + " where " + want + " belongs";
      centre2[n] = label.centre2;
    }
  }
  if (next != labels.size()) return "more labels than nodes";
  for (const auto& [n, centre] : centre2) {
    if (n->left != nullptr && centre2[n->left] >= centre) return "a left child not on the left";
    if (n->right != nullptr && centre2[n->right] <= centre) return "a right child not on the right";
  }
  return "";
}

TEST(TreeDrawing, RandomTreesAreDrawnWithoutOverlapEachParentBetweenItsSubtrees) {
  std::mt19937 rng(17);
  int drawn = 0;
  for (int round = 0; round < 300; ++round) {
    const int count = 10 + static_cast<int>(rng() % 21);
    node* root = nullptr;
    for (int i = 0; i < count; ++i) {
      const int spread = round % 3 == 0 ? 10 : round % 3 == 1 ? 1000 : 2000000;
      root = insert(root, static_cast<int32_t>(rng() % (2 * spread)) - spread);
    }
    for (const size_t width : {40u, 60u, 80u, 120u}) {
      const std::string drawing = draw_top_down(tree_of(root), width);
      if (drawing.empty()) continue;  // too wide: drawn sideways instead
      ++drawn;
      const std::string fault = drawing_fault(root, drawing, width);
      EXPECT_EQ(fault, "") << "width " << width << ":\n" << drawing;
    }
    destroy_tree(root);
  }
  EXPECT_GT(drawn, 500);  // most of them fit
}

TEST(TreeDrawing, OnlyChildrenAndRepeatedValues) {
  // Two trees that all three traversals confuse, told apart by their drawings.
  node* a = nullptr;
  for (int v : {2, 3, 3}) a = insert(a, v);
  a = deleteNode(a, 2);
  node* b = nullptr;
  for (int v : {3, 3}) b = insert(b, v);
  EXPECT_EQ(draw_top_down(tree_of(a), 80), "3[-1]\n     \\\n    3[0]\n");
  EXPECT_EQ(draw_top_down(tree_of(b), 80), "  3[+1]\n /\n3[0]\n");
  EXPECT_EQ(draw_sideways(tree_of(b)), "3[+1]\n+-L 3[0]\n`-R -\n");
  destroy_tree(a);
  destroy_tree(b);
}

TEST(TreeDrawing, MarksInTextAndInColour) {
  node* root = nullptr;
  for (int v : {2, 1, 3}) root = insert(root, v);
  Picture picture;
  picture.root = root;
  picture.path = {root, root->right};
  picture.fresh = {root->right};
  picture.sought = root->left;
  const std::string plain = draw_top_down(tree_of(picture), 80);
  EXPECT_EQ(plain, "   >2[0]\n  /     \\\n=1[0] *3[0]\n");
  const DrawingStyle colour{true, false};
  const std::string blue = kBlueText, green = kGreenText, magenta = kMagentaText, off = kPlainText;
  // The same columns: the colours take none.
  EXPECT_EQ(draw_top_down(tree_of(picture), 80, colour),
            "   " + blue + ">2[0]" + off + "\n  /     \\\n" + magenta + "=1[0]" + off + " " +
                green + "*3[0]" + off + "\n");
  EXPECT_EQ(draw_sideways(tree_of(picture), colour), blue + ">2[0]" + off + "\n+-L " + magenta +
                                                         "=1[0]" + off + "\n`-R " + green +
                                                         "*3[0]" + off + "\n");
  // Out of balance, in red, unless the balance is hidden; and a node a
  // rotation gave a new parent, in yellow.
  node* const chain = create(3);
  chain->left = create(2);
  chain->left->left = create(1);
  Picture leaning;
  leaning.root = chain;
  leaning.hide_balance = true;
  EXPECT_EQ(draw_sideways(tree_of(leaning)), "3[?]\n+-L 2[?]\n| +-L 1[?]\n| `-R -\n`-R -\n");
  leaning.hide_balance = false;
  leaning.rotated = {chain->left->left};
  EXPECT_EQ(draw_sideways(tree_of(leaning), colour), std::string(kRedText) + "!3[+2]" + off +
                                                         "\n+-L 2[+1]\n| +-L " + kYellowText +
                                                         "^1[0]" + off + "\n| `-R -\n`-R -\n");
  destroy_tree(chain);
  destroy_tree(root);
}

}  // namespace
