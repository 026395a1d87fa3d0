// The walk of a batch's descent paths on its own: it changes nothing in the
// tree; each way it keeps is the descent its operation would make, a
// deletion's on to its successor, and a search's tells whether it met its
// value; eight paths a step find what one at a time finds; and a chain
// deeper than any AVL tree keeps no ways.
#include "path_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "avl_tree.h"
#include "node_pool.h"
#include "ways.h"

namespace {

// Every node's value, links and height, in pre-order.
struct Snapshot {
  std::vector<std::vector<const void*>> links;
  std::vector<std::pair<int32_t, int32_t>> values_and_heights;
  bool operator==(const Snapshot& o) const {
    return links == o.links && values_and_heights == o.values_and_heights;
  }
};

void take(const node* n, Snapshot* s) {
  if (n == nullptr) return;
  s->links.push_back({n, n->left, n->right});
  s->values_and_heights.emplace_back(n->data, n->ht);
  take(n->left, s);
  take(n->right, s);
}

TEST(PathWalk, WalkingPathsChangesNothing) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> any(-1000, 1000);
  node* root = nullptr;
  Ways ways;
  walk_ways(root, nullptr, nullptr, 0, ways);
  const int32_t one = 3;
  const PathKind kind = PathKind::deletion;
  walk_ways(root, &one, &kind, 1, ways);  // an empty tree
  for (int i = 0; i < 3000; ++i) root = insert(root, any(rng));
  Snapshot before;
  take(root, &before);
  // Values mostly stored, so that paths meet them and go on past them as
  // each kind of operation does.
  std::vector<int32_t> values(40);
  std::vector<PathKind> kinds(40);
  for (size_t k = 0; k < values.size(); ++k) {
    values[k] = any(rng);
    kinds[k] = static_cast<PathKind>(k % 3);
  }
  for (size_t count : {size_t{1}, size_t{8}, size_t{16}, size_t{40}}) {
    walk_ways(root, values.data(), kinds.data(), count, ways);
  }
  Snapshot after;
  take(root, &after);
  EXPECT_TRUE(before == after);
  destroy_tree(root);
}

TEST(PathWalk, TheWideWalkFindsWhatThePlainWalkFinds) {
  // Values from a narrow range, so that paths meet stored values, equal
  // ones among them, and deletions go on to successors; batch sizes that
  // fill the last group of eight or leave it partly empty.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> any(-300, 300);
  node* root = nullptr;
  for (int grown = 0; grown < 4; ++grown) {
    for (int i = 0; i < 400; ++i) root = insert(root, any(rng));
    for (size_t count : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{33}, kMaxWays}) {
      int32_t values[kMaxWays];
      PathKind kinds[kMaxWays];
      for (size_t k = 0; k < count; ++k) {
        values[k] = k % 5 == 0 ? (k % 2 == 0 ? INT32_MIN : INT32_MAX) : any(rng);
        kinds[k] = static_cast<PathKind>(std::uniform_int_distribution<int>(0, 2)(rng));
      }
      Ways wide, plain;
      bool wide_found[kMaxWays], plain_found[kMaxWays];
      ASSERT_TRUE(walk_ways(root, values, kinds, count, wide, wide_found));
      set_wide_walk(false);
      const bool walked = walk_ways(root, values, kinds, count, plain, plain_found);
      set_wide_walk(true);
      ASSERT_TRUE(walked);
      ASSERT_EQ(wide.rows, plain.rows);
      for (size_t k = 0; k < count; ++k) {
        SCOPED_TRACE("path " + std::to_string(k) + " of " + std::to_string(count));
        EXPECT_EQ(wide_found[k], plain_found[k]);
        EXPECT_EQ(wide.matched[k], plain.matched[k]);
        for (size_t d = 0; d < plain.rows; ++d) EXPECT_EQ(wide.nodes[d][k], plain.nodes[d][k]);
      }
    }
  }
  destroy_tree(root);
}

// The descent of one operation as a plain loop over the nodes finds it: the
// slot numbers of its nodes from the root down, where a deletion met its
// value, and whether a search met its.
struct Descent {
  std::vector<uint32_t> nodes;
  size_t matched = Ways::kNoMatch;
  bool found = false;
};

Descent descent_of(const node* n, int32_t value, PathKind kind) {
  Descent d;
  while (n != nullptr) {
    d.nodes.push_back(node_pool().slots().number_of(n));
    if (n->data != value) {
      n = n->data < value ? n->right : n->left;
    } else if (kind == PathKind::search) {
      d.found = true;
      break;
    } else if (kind == PathKind::deletion) {
      // On to the successor: right once, then left to the end.
      d.matched = d.nodes.size() - 1;
      kind = PathKind::insertion;
      value = INT32_MIN;
      n = n->right;
    } else {
      n = n->left;  // an insertion passes equal values on the left
    }
  }
  return d;
}

TEST(PathWalk, EachWayIsTheDescentItsOperationWouldMake) {
  // Many equal values, so that searches meet theirs, deletions go on to
  // successors (or stop at a node with no right child) and insertions pass
  // equal ones; and the extremes, which meet no stored value.
  std::mt19937 rng(23);
  std::uniform_int_distribution<int32_t> any(-60, 60);
  node* root = nullptr;
  for (int i = 0; i < 900; ++i) root = insert(root, any(rng));
  for (const bool wide : {true, false}) {
    set_wide_walk(wide);
    for (size_t count : {size_t{1}, size_t{5}, size_t{8}, size_t{13}, kMaxWays}) {
      int32_t values[kMaxWays];
      PathKind kinds[kMaxWays];
      for (size_t k = 0; k < count; ++k) {
        values[k] = k % 9 == 4 ? INT32_MAX : k % 9 == 7 ? INT32_MIN : any(rng);
        kinds[k] = static_cast<PathKind>(k % 3);
      }
      Ways ways;
      bool found[kMaxWays];
      ASSERT_TRUE(walk_ways(root, values, kinds, count, ways, found));
      size_t deepest = 0;
      for (size_t k = 0; k < count; ++k) {
        SCOPED_TRACE("wide " + std::to_string(wide) + ", path " + std::to_string(k) + " of " +
                     std::to_string(count) + ", value " + std::to_string(values[k]));
        const Descent expected = descent_of(root, values[k], kinds[k]);
        deepest = std::max(deepest, expected.nodes.size());
        ASSERT_LE(expected.nodes.size() + 1, ways.rows);
        std::vector<uint32_t> way(ways.rows);
        for (size_t d = 0; d < ways.rows; ++d) way[d] = ways.nodes[d][k];
        std::vector<uint32_t> expected_way = expected.nodes;
        expected_way.resize(ways.rows, 0);  // 0 past its last node, in every row
        EXPECT_EQ(way, expected_way);
        EXPECT_EQ(ways.matched[k], expected.matched);
        EXPECT_EQ(found[k], expected.found);
      }
      EXPECT_EQ(ways.rows, deepest + 1);  // through the first row where every way has ended
    }
  }
  set_wide_walk(true);
  destroy_tree(root);
}

TEST(PathWalk, AChainDeeperThanAnyAvlTreeKeepsNoWays) {
  // A chain of right children one deeper than a way can be: the walk gives
  // up there and says so, with nothing found, in either form; one node
  // shorter, it walks to the end.
  std::vector<node*> chain;
  for (size_t i = 0; i <= kMaxWayDepth; ++i) chain.push_back(create(static_cast<int32_t>(i)));
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->right = chain[i + 1];
  const int32_t values[] = {INT32_MAX, 0, static_cast<int32_t>(kMaxWayDepth)};
  const PathKind kinds[] = {PathKind::insertion, PathKind::search, PathKind::search};
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "plain");
    set_wide_walk(wide);
    Ways ways;
    bool found[3] = {true, true, true};
    EXPECT_FALSE(walk_ways(chain[0], values, kinds, 3, ways, found));
    EXPECT_EQ(ways.rows, 0u);
    EXPECT_FALSE(found[0] || found[1] || found[2]);
    // From its second node the chain is as deep as a way can be.
    EXPECT_TRUE(walk_ways(chain[1], values, kinds, 3, ways, found));
    EXPECT_EQ(ways.rows, kMaxWayDepth + 1);
    EXPECT_TRUE(found[2]);
    EXPECT_EQ(ways.nodes[kMaxWayDepth - 1][2], node_pool().slots().number_of(chain.back()));
  }
  set_wide_walk(true);
  for (node* n : chain) node_pool().release(n);
}

}  // namespace
