// The tree on its own: primitives, the shapes each rotation case gives, and
// randomized runs checked against std::multiset. (The three orders as the
// console writes them are tested in tree_output_test.cpp.)
#include "avl_tree.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "path_walk.h"
#include "test_tree.h"
#include "tree_invariants.h"
#include "tree_output.h"

namespace {

std::string preorder_of(const node* root) { return written_by(preorder, root); }

// Nodes linked by hand, with any heights, taken from the pool (a link can
// only name a pool slot) and given back at the end of the test.
struct HandMadeNodes {
  std::vector<node*> made;
  node* operator()(int32_t data, int32_t ht, node* left, node* right) {
    node* const n = create(data);
    n->ht = ht;
    n->left = left;
    n->right = right;
    made.push_back(n);
    return n;
  }
  ~HandMadeNodes() {
    for (node* n : made) node_pool().release(n);
  }
};

TEST(BalancePrimitives, HeightAndBalanceReadOnlyTheChildren) {
  HandMadeNodes make;
  node* const leaf_a = make(1, 0, nullptr, nullptr);
  node* const leaf_b = make(3, 0, nullptr, nullptr);
  node* const only_left = make(2, 1, leaf_a, nullptr);
  node* const only_right = make(2, 1, nullptr, leaf_b);
  // A left child claiming height 2 over a right leaf: the stored heights are
  // taken at their word, nothing below them is walked.
  node* const tall = make(9, 2, nullptr, nullptr);
  node* const lopsided = make(5, 0, tall, leaf_b);
  struct Case {
    const char* name;
    const node* n;
    int32_t height;
    int32_t balance;
  };
  for (const Case& c :
       {Case{"empty", nullptr, 0, 0}, Case{"leaf", leaf_a, 0, 0},
        Case{"left leaf only", only_left, 1, 1}, Case{"right leaf only", only_right, 1, -1},
        Case{"left ht 2, right ht 0", lopsided, 3, 2}}) {
    EXPECT_EQ(height(c.n), c.height) << c.name;
    EXPECT_EQ(balance_factor(c.n), c.balance) << c.name;
  }
}

TEST(BalancePrimitives, RotationsKeepOrderAndRefreshBothHeights) {
  // x(2) with left leaf A(1) and right child y(4), whose children are B(3), C(5).
  HandMadeNodes make;
  node* const a = make(1, 0, nullptr, nullptr);
  node* const b = make(3, 0, nullptr, nullptr);
  node* const c = make(5, 0, nullptr, nullptr);
  node* const y = make(4, 1, b, c);
  node* const x = make(2, 2, a, y);
  node* top = rotate_left(x);
  ASSERT_EQ(top, y);
  EXPECT_EQ(y->left, x);
  EXPECT_EQ(x->right, b);
  EXPECT_EQ(tree_fault(top), "");
  EXPECT_EQ(preorder_of(top), "4 2 1 3 5 ");
  EXPECT_EQ(inorder_values(top), (std::vector<int32_t>{1, 2, 3, 4, 5}));

  top = rotate_right(top);
  ASSERT_EQ(top, x);
  EXPECT_EQ(x->right, y);
  EXPECT_EQ(y->left, b);
  EXPECT_EQ(preorder_of(top), "2 1 4 3 5 ");
  EXPECT_EQ(x->ht, 2);
  EXPECT_EQ(y->ht, 1);
}

struct InsertCase {
  std::vector<int32_t> values;
  std::string preorder;
  std::string inorder;
};

TEST(Insert, EachRotationCaseGivesItsShape) {
  const InsertCase cases[] = {
      {{42}, "42 ", "42 "},
      {{1, 2, 3}, "2 1 3 ", "1 2 3 "},  // single left
      {{3, 2, 1}, "2 1 3 ", "1 2 3 "},  // single right
      {{1, 3, 2}, "2 1 3 ", "1 2 3 "},  // right child turned right, then left
      {{3, 1, 2}, "2 1 3 ", "1 2 3 "},  // left child turned left, then right
      {{10, 20, 30, 40, 50, 25}, "30 20 10 25 40 50 ", "10 20 25 30 40 50 "},
      {{5, 3, 3}, "3 3 5 ", "3 3 5 "},  // the equal value goes left: single right
      {{5, 5, 5}, "5 5 5 ", "5 5 5 "},
      {{3, 3, 4}, "3 3 4 ", "3 3 4 "},  // no rotation: 3 goes left of 3, 4 right
      {{-3, 7, 0}, "0 -3 7 ", "-3 0 7 "},
      {{INT_MAX, INT_MIN, 0}, "0 -2147483648 2147483647 ", "-2147483648 0 2147483647 "},
  };
  for (const InsertCase& c : cases) {
    Tree tree;
    for (int32_t v : c.values) tree.root = insert(tree.root, v);
    SCOPED_TRACE(c.preorder);
    EXPECT_EQ(preorder_of(tree.root), c.preorder);
    EXPECT_EQ(written_by(inorder, tree.root), c.inorder);
    EXPECT_EQ(tree_fault(tree.root), "");
  }
}

TEST(Insert, NewLeafHasHeightZero) {
  Tree tree({7});
  ASSERT_NE(tree.root, nullptr);
  EXPECT_EQ(tree.root->ht, 0);
  EXPECT_EQ(tree.root->left, nullptr);
  EXPECT_EQ(tree.root->right, nullptr);
}

TEST(DiscardTree, GivesEveryNodeBackAndTheNextTreeStartsAfresh) {
  // The run's last step: the tree held every node in use, and afterwards
  // nothing is in use (a checked build walks it; a release build gives
  // every slot back at once).
  node* root = nullptr;
  for (int32_t v = 0; v < 5000; ++v) root = insert(root, v * 7 % 5000);
  for (int32_t v = 0; v < 5000; v += 3) root = deleteNode(root, v);
  discard_tree(root);
  EXPECT_EQ(node_pool().in_use(), 0u);
  discard_tree(nullptr);
  EXPECT_EQ(node_pool().in_use(), 0u);
  Tree after({3, 1, 2});
  EXPECT_EQ(preorder_of(after.root), "2 1 3 ");
  EXPECT_EQ(node_pool().in_use(), 3u);
}

TEST(Search, PresentAbsentAndDuplicated) {
  Tree six({10, 20, 30, 40, 50, 25});
  const node* found = search(six.root, 25);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->data, 25);
  EXPECT_EQ(search(six.root, 26), nullptr);
  EXPECT_EQ(search(nullptr, 0), nullptr);

  Tree fives({5, 5, 5});
  EXPECT_EQ(search(fives.root, 5), fives.root);  // the highest on the path
}

struct DeleteCase {
  std::vector<int32_t> values;
  int32_t removed;
  std::string preorder;
};

TEST(Delete, EachRepairCaseGivesItsShape) {
  const DeleteCase cases[] = {
      {{}, 1, ""},
      {{5}, 7, "5 "},
      {{5}, 5, ""},
      {{2, 1, 3}, 2, "3 1 "},            // the successor's value is copied up
      {{1, 2}, 1, "2 "},                 // successor copy with no left subtree
      {{1, 2, 3, 4}, 1, "3 2 4 "},       // right-heavy, child balance -1: single
      {{2, 1, 4, 3, 5}, 1, "4 2 3 5 "},  // right-heavy, child balance 0: single
      {{2, 1, 4, 3}, 1, "3 2 4 "},       // right-heavy, child balance +1: double
      {{4, 2, 5, 1, 3}, 5, "2 1 4 3 "},  // left-heavy, child balance 0: single
      {{3, 1, 4, 2}, 4, "2 1 3 "},       // left-heavy, child balance -1: double
      {{4, 2, 6, 1, 3, 5, 7}, 4, "5 2 1 3 6 7 "},
      {{4, 2, 6, 1, 3, 5, 7}, 2, "4 3 1 6 5 7 "},
      {{4, 2, 6, 1, 3, 5, 7}, 6, "4 2 1 3 7 5 "},
      {{4, 2, 6, 1, 3, 5, 7}, 8, "4 2 1 3 6 5 7 "},  // absent: unchanged
      {{5, 5, 5}, 5, "5 5 "},
  };
  for (const DeleteCase& c : cases) {
    Tree tree;
    for (int32_t v : c.values) tree.root = insert(tree.root, v);
    tree.root = deleteNode(tree.root, c.removed);
    SCOPED_TRACE(preorder_of(tree.root) + "after deleting " + std::to_string(c.removed));
    EXPECT_EQ(preorder_of(tree.root), c.preorder);
    EXPECT_EQ(tree_fault(tree.root), "");
  }
}

TEST(Delete, RepairsAtSeveralLevelsOfOnePath) {
  // A minimal (Fibonacci) AVL tree of height 4: deleting its shallowest leaf
  // unbalances a node on every other level of the path back up.
  Tree tree({8, 5, 11, 3, 7, 10, 12, 2, 4, 6, 9, 1});
  ASSERT_EQ(tree.root->ht, 4);
  tree.root = deleteNode(tree.root, 12);
  EXPECT_EQ(tree_fault(tree.root), "");
  EXPECT_EQ(tree.root->ht, 3);
  EXPECT_EQ(inorder_values(tree.root), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Draws values from a few distributions: a narrow range (many duplicates),
// the whole 32-bit range, and the extremes with their neighbours.
int32_t draw(std::mt19937& rng, int mode) {
  switch (mode) {
    case 0:
      return std::uniform_int_distribution<int32_t>(-12, 12)(rng);
    case 1:
      return std::uniform_int_distribution<int32_t>(INT_MIN, INT_MAX)(rng);
    default: {
      const int32_t extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
      return extremes[std::uniform_int_distribution<int>(0, 6)(rng)];
    }
  }
}

// The plain recursive form of insertion and deletion, which rewrites every
// link and height on the way back up. The tree's own loops stop where nothing
// more changes; they must leave the same shapes and the same stored heights.
// The same goes for the traversals, which fetch nodes ahead.
node* plain_insert(node* n, int32_t value) {
  if (n == nullptr) return create(value);
  if (n->data < value) {
    n->right = plain_insert(n->right, value);
    if (balance_factor(n) == -2) {
      if (!(n->right->data < value)) n->right = rotate_right(n->right);
      n = rotate_left(n);
    }
  } else {
    n->left = plain_insert(n->left, value);
    if (balance_factor(n) == 2) {
      if (value > n->left->data) n->left = rotate_left(n->left);
      n = rotate_right(n);
    }
  }
  n->ht = height(n);
  return n;
}

node* plain_fix_left_heavy(node* n) {
  if (balance_factor(n) != 2) return n;
  if (balance_factor(n->left) < 0) n->left = rotate_left(n->left);
  return rotate_right(n);
}

node* plain_fix_right_heavy(node* n) {
  if (balance_factor(n) != -2) return n;
  if (balance_factor(n->right) > 0) n->right = rotate_right(n->right);
  return rotate_left(n);
}

node* plain_delete(node* n, int32_t value) {
  if (n == nullptr) return nullptr;
  if (n->data < value) {
    n->right = plain_delete(n->right, value);
    n = plain_fix_left_heavy(n);
  } else if (n->data > value) {
    n->left = plain_delete(n->left, value);
    n = plain_fix_right_heavy(n);
  } else if (n->right != nullptr) {
    const node* successor = n->right;
    while (successor->left != nullptr) successor = successor->left;
    n->data = successor->data;
    n->right = plain_delete(n->right, n->data);
    n = plain_fix_left_heavy(n);
  } else {
    node* left = n->left;
    node_pool().release(n);
    return left;
  }
  n->ht = height(n);
  return n;
}

void plain_destroy(node* n) {
  if (n == nullptr) return;
  plain_destroy(n->left);
  plain_destroy(n->right);
  node_pool().release(n);
}

// Pre-order of every node as value:height, with "." for an empty link.
std::string shape_of(const node* n) {
  if (n == nullptr) return ".";
  return std::to_string(n->data) + ":" + std::to_string(n->ht) + " " + shape_of(n->left) + " " +
         shape_of(n->right);
}

TEST(Randomized, SameShapesHeightsAndTraversalsAsThePlainRecursiveForm) {
  // A watched operation repairs one rotation at a time, each told, the
  // heights read from the children; an unwatched one from the tilts alone.
  // Both must leave the plain form's tree, tilts kept.
  const TreeObserver listener{[](const TreeEvent&, void*) {}, nullptr};
  for (uint32_t seed = 1; seed <= 18; ++seed) {
    std::mt19937 rng(seed);
    const int mode = static_cast<int>(seed % 3);
    Tree tree;
    Tree watched;
    node* reference = nullptr;
    for (int step = 0; step < 3000; ++step) {
      const bool grow = (step / 300) % 2 == 0;
      const int32_t v = draw(rng, mode);
      if (std::uniform_int_distribution<int>(0, 9)(rng) < (grow ? 7 : 3)) {
        tree.root = insert(tree.root, v);
        watched.root = insert(watched.root, v, &listener);
        reference = plain_insert(reference, v);
      } else {
        tree.root = deleteNode(tree.root, v);
        watched.root = deleteNode(watched.root, v, &listener);
        reference = plain_delete(reference, v);
      }
      ASSERT_EQ(shape_of(tree.root), shape_of(reference)) << "seed " << seed << " step " << step;
      ASSERT_EQ(shape_of(watched.root), shape_of(reference)) << "seed " << seed << " step " << step;
      if (step % 10 == 0) {
        ASSERT_EQ(tree_fault(tree.root), "") << "seed " << seed << " step " << step;
        ASSERT_EQ(tree_fault(watched.root), "") << "seed " << seed << " step " << step;
      }
      if (step % 50 == 0) {
        // The traversals fetch ahead as they go; they must still write
        // exactly the plain walk's values.
        ASSERT_EQ(written_by(preorder, tree.root), walk_plainly(reference, WalkOrder::pre));
        ASSERT_EQ(written_by(inorder, tree.root), walk_plainly(reference, WalkOrder::in));
        ASSERT_EQ(written_by(postorder, tree.root), walk_plainly(reference, WalkOrder::post));
      }
    }
    plain_destroy(reference);
  }
}

TEST(Randomized, InsertionsKeepInvariantsAndMatchMultiset) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    Tree tree;
    std::multiset<int32_t> model;
    for (int step = 0; step < 1500; ++step) {
      int32_t v = draw(rng, static_cast<int>(seed % 3));
      tree.root = insert(tree.root, v);
      model.insert(v);
      ASSERT_EQ(tree_fault(tree.root), "") << "seed " << seed << " step " << step;
    }
    ASSERT_EQ(inorder_values(tree.root), std::vector<int32_t>(model.begin(), model.end()))
        << "seed " << seed;
  }
}

TEST(Randomized, MixedOperationsMatchMultisetAfterEveryStep) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 rng(seed);
    const int mode = static_cast<int>(seed % 3);
    Tree tree;
    std::multiset<int32_t> model;
    for (int step = 0; step < 2000; ++step) {
      // Lean towards deletion now and then, so the tree also shrinks to empty.
      const bool grow = (step / 250) % 2 == 0;
      const int32_t v = draw(rng, mode);
      const int op = std::uniform_int_distribution<int>(0, 9)(rng);
      if (op < (grow ? 6 : 2)) {
        tree.root = insert(tree.root, v);
        model.insert(v);
      } else if (op < 9) {
        // Delete a stored value most of the time, otherwise whatever came up.
        int32_t target = v;
        if (!model.empty() && op % 2 == 0) {
          auto it = model.begin();
          std::advance(it, std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng));
          target = *it;
        }
        tree.root = deleteNode(tree.root, target);
        auto it = model.find(target);
        if (it != model.end()) model.erase(it);
      } else {
        ASSERT_EQ(search(tree.root, v) != nullptr, model.count(v) > 0);
      }
      ASSERT_EQ(tree_fault(tree.root), "") << "seed " << seed << " step " << step;
      ASSERT_EQ(inorder_values(tree.root), std::vector<int32_t>(model.begin(), model.end()))
          << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace

namespace {

// What a watched operation told: every node of its descents in order, the
// ways to its successors, and a traversal's visits.
struct Told {
  std::vector<const node*> way, successor_ways, visits;
  int descents = 0, visits_done = 0;
  static void hear(const TreeEvent& e, void* self) {
    Told& told = *static_cast<Told*>(self);
    if (e.kind == TreeEvent::Kind::descended) {
      ++told.descents;
      told.way.insert(told.way.end(), e.path, e.path + e.path_length);
    } else if (e.kind == TreeEvent::Kind::successor_copied) {
      told.successor_ways.insert(told.successor_ways.end(), e.path, e.path + e.path_length);
    } else if (e.kind == TreeEvent::Kind::visited) {
      told.visits.push_back(e.subject);
    } else if (e.kind == TreeEvent::Kind::visits_done) {
      ++told.visits_done;
    }
  }
};

// The way down for `value` from `n` as a plain walk finds it before the
// operation: an insertion passes equal values on the left; a search and a
// deletion stop at the first, and a deletion whose node has a right child
// goes on there for the successor's value, the successor's way kept apart.
void expected_way(const node* n, int32_t value, PathKind kind, std::vector<const node*>* way,
                  std::vector<const node*>* successor_ways) {
  while (n != nullptr) {
    way->push_back(n);
    if (kind == PathKind::insertion || n->data != value) {
      n = n->data < value ? n->right : n->left;
      continue;
    }
    if (kind == PathKind::search || n->right == nullptr) return;
    const node* s = n->right;
    for (; s->left != nullptr; s = s->left) successor_ways->push_back(s);
    successor_ways->push_back(s);
    value = s->data;
    n = n->right;
  }
}

}  // namespace

TEST(Randomized, AWatchedOperationTellsTheWayItReallyWent) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    std::mt19937 rng(seed);
    Tree tree;
    for (int step = 0; step < 1500; ++step) {
      const int32_t v = std::uniform_int_distribution<int32_t>(0, 40)(rng);
      const int op = std::uniform_int_distribution<int>(0, 9)(rng);
      const PathKind kind = op < 5   ? PathKind::insertion
                            : op < 8 ? PathKind::deletion
                                     : PathKind::search;
      std::vector<const node*> way, successor_ways;
      expected_way(tree.root, v, kind, &way, &successor_ways);
      Told told;
      const TreeObserver observer{Told::hear, &told};
      if (kind == PathKind::insertion) tree.root = insert(tree.root, v, &observer);
      if (kind == PathKind::deletion) tree.root = deleteNode(tree.root, v, &observer);
      if (kind == PathKind::search) search(tree.root, v, &observer);
      ASSERT_EQ(told.way, way) << "seed " << seed << " step " << step;
      ASSERT_EQ(told.successor_ways, successor_ways) << "seed " << seed << " step " << step;
      ASSERT_GE(told.descents, 1);
    }
    // The visits are told in the order written, before it, and then once that
    // they are done.
    static Told told;
    told = Told();
    static const TreeObserver observer{Told::hear, &told};
    using Traversal = void (*)(const node*);
    const struct {
      Traversal traversal;
      WalkOrder order;
    } kOrders[] = {{[](const node* n) { inorder(n, &observer); }, WalkOrder::in},
                   {[](const node* n) { preorder(n, &observer); }, WalkOrder::pre},
                   {[](const node* n) { postorder(n, &observer); }, WalkOrder::post}};
    for (const auto& order : kOrders) {
      told = Told();
      const std::string written = written_by(order.traversal, tree.root);
      std::string visited;
      for (const node* n : told.visits) visited += std::to_string(n->data) + " ";
      ASSERT_EQ(visited, walk_plainly(tree.root, order.order));
      ASSERT_EQ(written, visited);
      ASSERT_EQ(told.visits_done, 1);
    }
  }
}

TEST(Randomized, InsertAndDeleteAlongAWalkedWayAreTheOperationsWhateverChangedSince) {
  // Batches as the lookahead walks them: the ways of several insertions
  // found on the tree before any of them, then the insertions (and
  // deletions between them) in turn, so that later ways have gone stale.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    const int mode = static_cast<int>(seed % 3);
    Tree along, plain;
    size_t along_ops = 0, descents = 0;
    for (int batch = 0; batch < 300; ++batch) {
      size_t descents_seen = 0;
      int32_t values[8];
      PathKind kinds[8];
      const size_t count = std::uniform_int_distribution<size_t>(1, 8)(rng);
      for (size_t k = 0; k < count; ++k) {
        values[k] = draw(rng, mode);
        kinds[k] = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? PathKind::deletion
                                                                      : PathKind::insertion;
      }
      Ways ways;
      ASSERT_TRUE(walk_ways(along.root, values, kinds, count, ways));
      WalkChanges changes;
      for (size_t k = 0; k < count; ++k) {
        const bool was_empty = along.root == nullptr;
        if (kinds[k] == PathKind::insertion) {
          along.root = insert_along(along.root, values[k], {&ways, k}, changes);
          plain.root = insert(plain.root, values[k]);
        } else {
          along.root = delete_along(along.root, values[k], {&ways, k}, changes);
          plain.root = deleteNode(plain.root, values[k]);
        }
        ASSERT_EQ(shape_of(along.root), shape_of(plain.root))
            << "seed " << seed << " batch " << batch << " operation " << k;
        // The first operation's way is the tree's: it goes along it. Only a
        // deletion among equal values may descend again, where a second
        // successor copy lies past its way.
        if (k == 0 && !was_empty && (kinds[0] == PathKind::insertion || mode == 1)) {
          ASSERT_EQ(changes.descended, 0u) << "seed " << seed << " batch " << batch;
        }
        along_ops += 1;
        descents_seen = changes.descended;
      }
      descents += descents_seen;
    }
    EXPECT_EQ(tree_fault(along.root), "");
    // Among values that rarely repeat most ways hold: an insert_along or
    // delete_along that always descended again would still give the right
    // trees.
    if (mode == 1) {
      EXPECT_LT(descents * 2, along_ops) << "seed " << seed;
    }
  }
}
