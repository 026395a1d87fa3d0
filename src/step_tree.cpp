/*
 * Turns a picture of the live tree into a StepTree value in two stages: a recursive walk measures
 * every node it reaches and can record its live pointer, then nodes with equal values get tags
 * looked up by those pointers. The two lists run in parallel, so shown[i] must still be the live
 * node of nodes[i] when numbering starts. The last functions derive variants from a tree taken by
 * value.
 */
#include "step_tree.h"

#include <algorithm>
#include <utility>

namespace {

// Returns the node's mark: the first of its flags, in the flags' order.
char mark_of(uint8_t flags) {
  // The order of the tests decides which flag shows: kFresh with kOnPath (18) gives '*', not '>'.
  if ((flags & StepNode::kUnbalanced) != 0) return '!';
  if ((flags & StepNode::kFresh) != 0) return '*';
  if ((flags & StepNode::kSought) != 0) return '=';
  if ((flags & StepNode::kRotated) != 0) return '^';
  return (flags & StepNode::kOnPath) != 0 ? '>' : 0;
}

bool holds(const std::vector<const node*>& nodes, const node* n) {
  return std::find(nodes.begin(), nodes.end(), n) != nodes.end();
}

// Walks the picture's tree as drawn: links followed through its
// substitution, each node measured on that shape, children before parent.
class Collector {
 public:
  Collector(const Picture& picture, NodeIds* ids, std::vector<const node*>* shown)
      : picture_(picture), ids_(ids), shown_(shown), path_(picture.path) {
    // binary_search in add() needs this order; the path is copied because the picture is const.
    std::sort(path_.begin(), path_.end());
    // Places start at 1, since a visit of 0 means not visited.
    for (size_t i = 0; i < picture.visits.size(); ++i) visit_[picture.visits[i]] = i + 1;
  }

  void collect(StepTree* tree) { add(follow(nullptr, picture_.root), 0, tree); }

 private:
  // The new subtree root's own link to the old one is right; only the stale
  // link from above is drawn through.
  const node* follow(const node* from, const node* link) const {
    // With 20 replacing 30, the parent's link to 30 leads to 20, but 20's own link to 30 is kept.
    // Without the test on `from`, 20 would become its own child and add() would never stop
    // recursing.
    const bool stale = link != nullptr && link == picture_.replaced && from != picture_.replacement;
    return stale ? picture_.replacement : link;
  }

  // Returns the place of `n`'s node in `tree->nodes`, or -1 for none.
  int add(const node* n, int depth, StepTree* tree) {
    if (n == nullptr) return -1;
    StepNode drawn;
    drawn.id = ids_->of(n);
    drawn.value = n->data;
    drawn.stored_height = n->ht;
    if (holds(picture_.fresh, n)) drawn.flags |= StepNode::kFresh;
    if (n == picture_.sought) drawn.flags |= StepNode::kSought;
    if (holds(picture_.rotated, n)) drawn.flags |= StepNode::kRotated;
    if (std::binary_search(path_.begin(), path_.end(), n)) drawn.flags |= StepNode::kOnPath;
    if (!visit_.empty()) {
      const auto it = visit_.find(n);
      if (it != visit_.end()) drawn.visit = it->second;
    }
    if (depth + 1 > tree->levels) tree->levels = depth + 1;
    // The place is taken before the children are added, which puts the nodes in pre-order.
    const int here = static_cast<int>(tree->nodes.size());
    tree->nodes.push_back(drawn);
    if (shown_ != nullptr) shown_->push_back(n);
    const int left = add(follow(n, n->left), depth + 1, tree);
    const int right = add(follow(n, n->right), depth + 1, tree);
    // Taken only after both recursive calls: their push_back may move the vector's storage and
    // leave an earlier reference dangling.
    StepNode& me = tree->nodes[static_cast<size_t>(here)];
    me.left = left;
    me.right = right;
    const int32_t l = tree->levels_at(left), r = tree->levels_at(right);
    // A missing child counts 0 levels, so a leaf gets 1. With 2 levels on the left and none on the
    // right, the node has 3 levels and a balance of 2, and is flagged.
    me.levels = 1 + std::max(l, r);
    me.balance = l - r;
    if (!picture_.hide_balance && (me.balance == 2 || me.balance == -2)) {
      me.flags |= StepNode::kUnbalanced;
    }
    me.mark = mark_of(me.flags);
    return here;
  }

  const Picture& picture_;
  NodeIds* ids_;
  std::vector<const node*>* shown_;
  std::vector<const node*> path_;  // sorted, to be looked up
  std::unordered_map<const node*, size_t> visit_;
};

}  // namespace

int StepTree::place_of(int id) const {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void measure_step_tree(const Picture& picture, NodeIds* ids, StepTree* tree,
                       std::vector<const node*>* shown) {
  tree->nodes.clear();
  tree->levels = 0;
  tree->hide_balance = picture.hide_balance;
  if (shown != nullptr) shown->clear();
  if (picture.root == nullptr) return;
  Collector(picture, ids, shown).collect(tree);
}

StepTree unnumbered_step_tree_of(const Picture& picture, NodeIds* ids,
                                 std::vector<const node*>* shown) {
  StepTree tree;
  measure_step_tree(picture, ids, &tree, shown);
  return tree;
}

void number_equal_values(const std::vector<const node*>& shown, const EqualValueNumbers* lasting,
                         StepTree* tree) {
  std::unordered_map<int32_t, int> copies;
  for (const StepNode& n : tree->nodes) ++copies[n.value];
  std::unordered_map<int32_t, int> seen;  // the nodes `lasting` lacks, in pre-order
  for (size_t i = 0; i < tree->nodes.size(); ++i) {
    StepNode& n = tree->nodes[i];
    // A value shown once keeps tag 0, even when `lasting` has a number for its node.
    if (copies[n.value] < 2) continue;
    if (lasting == nullptr) {
      n.tag = ++seen[n.value];
      continue;
    }
    const auto it = lasting->find(shown[i]);
    if (it != lasting->end()) {
      n.tag = it->second;
      continue;
    }
    int largest = 0;
    // Reads every node in `lasting`, shown or not, so all of them must still be alive. If 35 has
    // lasting numbers 1 and 3, two new nodes of 35 get 4 and 5.
    for (const auto& [other, k] : *lasting) {
      if (other->data == n.value && k > largest) largest = k;
    }
    n.tag = largest + ++seen[n.value];
  }
}

StepTree step_tree_of(const Picture& picture, NodeIds* ids) {
  std::vector<const node*> shown;
  StepTree tree = unnumbered_step_tree_of(picture, ids, &shown);
  number_equal_values(shown, picture.tags, &tree);
  return tree;
}

StepTree with_balance_hidden(StepTree tree) {
  tree.hide_balance = true;
  for (StepNode& n : tree.nodes) {
    // Flags 17 become 16, so '!' gives way to '>'. The balance itself stays in the node.
    n.flags &= static_cast<uint8_t>(~StepNode::kUnbalanced);
    n.mark = mark_of(n.flags);
  }
  return tree;
}

StepTree unmarked(StepTree tree) {
  for (StepNode& n : tree.nodes) {
    n.flags &= StepNode::kUnbalanced;
    n.mark = mark_of(n.flags);
    n.visit = 0;
  }
  return tree;
}
