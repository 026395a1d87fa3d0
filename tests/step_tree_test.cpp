// The step's tree, the one place a step's heights, balance factors and
// marks are worked out: measured on the shape the picture shows (in the
// middle of a rotation too), whatever the stored heights say.
#include "step_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avl_tree.h"

namespace {

// Returns "value[balance,levels]mark" for each node, in the tree's order,
// with its children's places: what a view is given.
std::string shape_of(const StepTree& tree) {
  std::string text;
  for (const StepNode& n : tree.nodes) {
    text += std::to_string(n.value) + "[" + std::to_string(n.balance) + "," +
            std::to_string(n.levels) + "]";
    if (n.mark != 0) text += n.mark;
    text += "(" + std::to_string(n.left) + "," + std::to_string(n.right) + ") ";
  }
  return text;
}

TEST(StepTree, MeasuresTheShapeShownNotTheStoredHeights) {
  // Catches: the stored heights read in place of the shape's, which are
  // stale in the middle of an operation; nodes out of pre-order; a child's
  // place wrong.
  node* const root = create(30);
  root->left = create(20);
  root->left->left = create(10);
  root->ht = 0;  // stale, as in the middle of an insertion
  root->left->ht = 0;
  NodeIds ids;
  Picture picture;
  picture.root = root;
  const StepTree tree = step_tree_of(picture, &ids);
  EXPECT_EQ(shape_of(tree), "30[2,3]!(1,-1) 20[1,2](2,-1) 10[0,1](-1,-1) ");
  EXPECT_EQ(tree.levels, 3);
  EXPECT_EQ(tree.root().stored_height, 0);
  EXPECT_EQ(tree.levels_at(-1), 0);
  EXPECT_EQ(tree.place_of(tree.nodes[2].id), 2);
  EXPECT_EQ(tree.place_of(9999), -1);
  destroy_tree(root);
}

TEST(StepTree, InTheMiddleOfARotationTheStaleLinkLeadsToTheNewSubtreeRoot) {
  // rotate_right(20) under 40: 10 is the new subtree root and already holds
  // 20 as its right child, but 40's left link still leads to 20.
  node* const top = create(40);
  node* const old_root = create(20);
  node* const new_root = create(10);
  top->left = old_root;
  new_root->right = old_root;
  Picture picture;
  picture.root = top;
  picture.replaced = old_root;
  picture.replacement = new_root;
  picture.rotated = {old_root, new_root};
  NodeIds ids;
  const StepTree tree = step_tree_of(picture, &ids);
  EXPECT_EQ(shape_of(tree), "40[2,3]!(1,-1) 10[-1,2]^(-1,2) 20[0,1]^(-1,-1) ");
  new_root->right = nullptr;
  destroy_tree(top);  // 20 with it
  destroy_tree(new_root);
}

TEST(StepTree, EachNodeHasEveryFlagThatHoldsAndTheFirstAsItsMark) {
  // Catches: a flag lost because another one is the mark; the marks' order.
  node* root = nullptr;
  for (int v : {2, 1, 3}) root = insert(root, v);
  Picture picture;
  picture.root = root;
  picture.path = {root, root->right};
  picture.fresh = {root->right};
  picture.sought = root->left;
  picture.rotated = {root->left};
  picture.visits = {root->left, root, root->right};
  NodeIds ids;
  const StepTree tree = step_tree_of(picture, &ids);
  ASSERT_EQ(tree.nodes.size(), 3u);
  EXPECT_EQ(tree.nodes[0].mark, '>');
  EXPECT_EQ(tree.nodes[1].mark, '=');  // sought before rotated
  EXPECT_TRUE(tree.nodes[1].has(StepNode::kRotated));
  EXPECT_EQ(tree.nodes[2].mark, '*');  // fresh before on the path
  EXPECT_TRUE(tree.nodes[2].has(StepNode::kOnPath));
  EXPECT_EQ(tree.nodes[0].visit, 2u);
  EXPECT_EQ(tree.nodes[1].visit, 1u);
  EXPECT_EQ(tree.nodes[2].visit, 3u);
  // A question's trees: the factors hidden (and no node marked out of
  // balance); or only the shape and its factors.
  const StepTree hidden = with_balance_hidden(tree);
  EXPECT_TRUE(hidden.hide_balance);
  EXPECT_EQ(hidden.nodes[2].mark, '*');
  const StepTree plain = unmarked(tree);
  for (const StepNode& n : plain.nodes) {
    EXPECT_EQ(n.mark, 0);
    EXPECT_EQ(n.visit, 0u);
  }
  destroy_tree(root);
}

TEST(StepTree, AQuestionsTreesKeepOrDropTheMarkOutOfBalance) {
  node* const chain = create(3);
  chain->left = create(2);
  chain->left->left = create(1);
  Picture picture;
  picture.root = chain;
  picture.fresh = {chain->left->left};
  NodeIds ids;
  const StepTree tree = step_tree_of(picture, &ids);
  EXPECT_EQ(tree.root().mark, '!');
  EXPECT_EQ(with_balance_hidden(tree).root().mark, 0);
  EXPECT_FALSE(with_balance_hidden(tree).root().has(StepNode::kUnbalanced));
  EXPECT_EQ(unmarked(tree).root().mark, '!');  // the shape's own factor stays
  EXPECT_EQ(unmarked(tree).nodes[2].mark, 0);
  destroy_tree(chain);
}

TEST(StepTree, EqualValuesAreNumberedByTheLessonOrAfresh) {
  // Catches: a node the lesson numbered given another number; a node the
  // lesson has no number for given one already taken; values held once
  // numbered at all.
  node* root = nullptr;
  for (int v : {5, 5, 5, 7}) root = insert(root, v);
  Picture picture;
  picture.root = root;
  NodeIds ids;
  std::vector<int> tags;
  for (const StepNode& n : step_tree_of(picture, &ids).nodes) tags.push_back(n.tag);
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 0}));  // pre-order: 5, 5, 5, 7
  // The lesson knows two of them, as 4 and 2: the third comes after 4.
  std::vector<const node*> shown;
  StepTree tree = unnumbered_step_tree_of(picture, &ids, &shown);
  ASSERT_EQ(shown.size(), 4u);
  for (const StepNode& n : tree.nodes) EXPECT_EQ(n.tag, 0);
  const EqualValueNumbers lasting = {{shown[0], 4}, {shown[2], 2}};
  number_equal_values(shown, &lasting, &tree);
  tags.clear();
  for (const StepNode& n : tree.nodes) tags.push_back(n.tag);
  EXPECT_EQ(tags, (std::vector<int>{4, 5, 2, 0}));
  destroy_tree(root);
}

}  // namespace
