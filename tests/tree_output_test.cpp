// The three orders as the console writes them: each value and one blank, as
// printf("%d ") writes it, nothing for an empty tree; the same bytes past
// the blocks a traversal hands its values in, and with an observer as
// without one.
#include "tree_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>

#include "avl_tree.h"
#include "test_tree.h"
#include "tree_invariants.h"

namespace {

using Traversal = void (*)(const node*);

TEST(Traversals, ThreeOrdersOfTheSixNodeTree) {
  Tree tree({10, 20, 30, 40, 50, 25});
  EXPECT_EQ(written_by(inorder, tree.root), "10 20 25 30 40 50 ");
  EXPECT_EQ(written_by(preorder, tree.root), "30 20 10 25 40 50 ");
  EXPECT_EQ(written_by(postorder, tree.root), "10 25 20 50 40 30 ");
  for (Traversal traversal : std::initializer_list<Traversal>{inorder, preorder, postorder})
    EXPECT_EQ(written_by(traversal, nullptr), "");
}

TEST(Traversals, SignsExtremesAndEqualValuesAreWrittenAsPrintfWritesThem) {
  Tree tree({0, -7, INT32_MAX, INT32_MIN, -7, 1000000000});
  EXPECT_EQ(written_by(inorder, tree.root), "-2147483648 -7 -7 0 1000000000 2147483647 ");
  EXPECT_EQ(written_by(preorder, tree.root), "0 -7 -2147483648 -7 2147483647 1000000000 ");
  EXPECT_EQ(written_by(postorder, tree.root), "-2147483648 -7 -7 1000000000 2147483647 0 ");
  Tree one({-1});
  for (Traversal traversal : std::initializer_list<Traversal>{inorder, preorder, postorder})
    EXPECT_EQ(written_by(traversal, one.root), "-1 ");
}

// Counts what it is told, and lets the writing go on as without it.
void count_event(const TreeEvent& event, void* context) {
  (void)event;
  ++*static_cast<int*>(context);
}

int events_heard = 0;
const TreeObserver kCounter{count_event, &events_heard};
void inorder_observed(const node* n) { inorder(n, &kCounter); }
void preorder_observed(const node* n) { preorder(n, &kCounter); }
void postorder_observed(const node* n) { postorder(n, &kCounter); }

TEST(Traversals, TreesPastABlockOfValuesAreWrittenWholeInOrderWithOrWithoutAnObserver) {
  // Sizes about the block a traversal hands its values in, and well past it.
  constexpr size_t kBlock = ValueSink::kBlock;
  std::mt19937 rng(3);
  for (const size_t size : {kBlock - 1, kBlock, kBlock + 1, 2 * kBlock, 5 * kBlock + 7}) {
    SCOPED_TRACE(size);
    Tree tree;
    for (size_t i = 0; i < size; ++i) {
      tree.root = insert(tree.root, static_cast<int32_t>(rng() % 4000) - 2000);
    }
    const struct {
      Traversal plain, observed;
      WalkOrder order;
    } kOrders[] = {{inorder, inorder_observed, WalkOrder::in},
                   {preorder, preorder_observed, WalkOrder::pre},
                   {postorder, postorder_observed, WalkOrder::post}};
    for (const auto& order : kOrders) {
      const std::string expected = walk_plainly(tree.root, order.order);
      EXPECT_EQ(written_by(order.plain, tree.root), expected);
      events_heard = 0;
      EXPECT_EQ(written_by(order.observed, tree.root), expected);
      EXPECT_GT(events_heard, 0);  // the observer was told
    }
  }
}

}  // namespace
