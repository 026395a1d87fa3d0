#include "step_tree.h"

#include "equal_value_tags.h"
#include "picture_shape.h"

namespace {

class Collector {
 public:
  Collector(const Picture& picture, NodeIds* ids) : shape_(picture), ids_(ids), tags_(shape_) {}

  void collect(StepTree* tree) { add(shape_.root(), 0, tree); }

 private:
  // Returns the place of `n`'s node in `tree->nodes`, or -1 for none.
  int add(const node* n, int depth, StepTree* tree) {
    if (n == nullptr) return -1;
    StepNode drawn;
    drawn.id = ids_->of(n);
    drawn.value = n->data;
    drawn.balance = shape_.balance(n);
    drawn.levels = shape_.levels(n);
    drawn.stored_height = n->ht;
    drawn.mark = shape_.mark(n);
    if (shape_.out_of_balance(n)) drawn.flags |= StepNode::kUnbalanced;
    if (shape_.fresh(n)) drawn.flags |= StepNode::kFresh;
    if (n == shape_.picture().sought) drawn.flags |= StepNode::kSought;
    if (shape_.rotated(n)) drawn.flags |= StepNode::kRotated;
    if (shape_.on_path(n)) drawn.flags |= StepNode::kOnPath;
    drawn.visit = shape_.visit(n);
    if (tags_.shared(n)) drawn.tag = tags_.tag(n);
    if (depth + 1 > tree->levels) tree->levels = depth + 1;
    const int here = static_cast<int>(tree->nodes.size());
    tree->nodes.push_back(drawn);
    const int left = add(shape_.left(n), depth + 1, tree);
    const int right = add(shape_.right(n), depth + 1, tree);
    tree->nodes[static_cast<size_t>(here)].left = left;
    tree->nodes[static_cast<size_t>(here)].right = right;
    return here;
  }

  const PictureShape shape_;
  NodeIds* ids_;
  EqualValueTags tags_;
};

}  // namespace

StepTree step_tree_of(const Picture& picture, NodeIds* ids) {
  StepTree tree;
  tree.hide_balance = picture.hide_balance;
  if (picture.root == nullptr) return tree;
  Collector collector(picture, ids);
  collector.collect(&tree);
  return tree;
}
