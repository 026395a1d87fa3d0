// The step's tree of a picture, as the trace makes it, for the tests of the
// drawings.
#ifndef STEP_TREE_OF_H_
#define STEP_TREE_OF_H_

#include "avl_tree.h"
#include "node_ids.h"
#include "picture.h"
#include "step_tree.h"

inline StepTree tree_of(const Picture& picture) {
  NodeIds ids;
  return step_tree_of(picture, &ids);
}

inline StepTree tree_of(const node* root) {
  Picture picture;
  picture.root = root;
  return tree_of(picture);
}

#endif  // STEP_TREE_OF_H_
