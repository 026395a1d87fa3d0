#include "avl_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "invariant_checks.h"
#include "node_pool.h"
#include "tree_events.h"

namespace {

// Deeper than any tree that keeps the balance invariant: an AVL tree of
// height 128 holds more than 2^80 nodes.
constexpr size_t kMaxDepth = 128;

// A node's slot number; 0 is no node.
using Number = uint32_t;

// Returns both links of `n` from one load: the left's number in the low
// half, the right's in the high half.
uint64_t both_links(const node& n) {
  static_assert(offsetof(node, right) == offsetof(node, left) + sizeof(NodeLink),
                "the links lie side by side");
  static_assert(sizeof(NodeLink) == sizeof(uint32_t), "a link is its number");
  uint64_t links = 0;
  std::memcpy(&links, reinterpret_cast<const char*>(&n) + offsetof(node, left), sizeof links);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  links = links << 32 | links >> 32;
#endif
  return links;
}

// How a descent for `value` compares with `n`: negative where it goes
// right, 0 at a node holding the value. The empty asm hides that it comes
// from a comparison, so that the compiler cannot turn the choice of a child
// below into a branch: the comparison is a coin toss that a branch would
// mispredict at every other level.
[[gnu::always_inline]] inline int64_t compared(const node& n, int32_t value) {
  int64_t difference = int64_t{n.data} - value;
  __asm__("" : "+r"(difference));
  return difference;
}

// The child a descent goes on to from `n` where it compared so: the right
// one where `difference` is negative, else the left, picked by a shift.
[[gnu::always_inline]] inline Number child_toward(const node& n, int64_t difference) {
  return static_cast<Number>(both_links(n) >> ((difference >> 63) & 32));
}

// The child a descent for `value` goes on to from `n`: the right one where
// n.data < value, else the left. On x86-64 a conditional move picks it: the
// load's result feeds one compare and one move, where the shift above takes
// four steps after it, and each step of a descent waits on the one before.
[[gnu::always_inline]] inline Number child_for(const node& n, int32_t value) {
#if defined(__x86_64__)
  Number next = n.left.number();
  const Number right = n.right.number();
  __asm__("cmpl %[value], %[data]\n\tcmovl %[right], %[next]"
          : [next] "+r"(next)
          : [data] "r"(n.data), [value] "r"(value), [right] "r"(right)
          : "cc");
  return next;
#else
  return child_toward(n, compared(n, value));
#endif
}

// Links `child` below `n` on the side child_toward() takes, by a shift too.
[[gnu::always_inline]] inline void set_child_toward(node& n, int64_t difference, Number child) {
  const unsigned shift = static_cast<unsigned>((difference >> 63) & 32);
  const uint64_t links =
      (both_links(n) & ~(uint64_t{0xffffffff} << shift)) | (uint64_t{child} << shift);
  n.left.set_number(static_cast<Number>(links));
  n.right.set_number(static_cast<Number>(links >> 32));
}

// The tree's nodes by their slot numbers. The operations below work on the
// numbers the links hold, with the pool's base in a register, rather than
// turning every link into a pointer and back.
class TreeNodes {
 public:
  // The events of the operation are told to `observer`, if any.
  explicit TreeNodes(const TreeObserver* observer = nullptr)
      : slots_(node_pool().slots()), observer_(observer) {}

  // Returns true when events are told to anyone.
  bool observed() const { return observer_ != nullptr && observer_->on_event != nullptr; }
  // Tells the observer, if any, of `event`. The events are rare, so the test
  // costs nothing measurable when nobody watches.
  void report(const TreeEvent& event) const {
    const TreeObserver* const o = observer_;
    if (o != nullptr && o->on_event != nullptr) o->on_event(event, o->context);
  }

  // Returns the node numbered `k`; requires k != 0.
  node& operator[](Number k) const { return *static_cast<node*>(slots_.at(k)); }
  // Returns where node `k` lies, for a prefetch: any address, for 0.
  const void* address(Number k) const { return slots_.at(k); }
  // Returns the number of `n`, 0 for nullptr.
  Number number_of(const node* n) const { return n == nullptr ? 0 : slots_.number_of(n); }
  // Returns node `k`, nullptr for 0.
  node* pointer(Number k) const { return k == 0 ? nullptr : &(*this)[k]; }

  // A child's share of its parent's height: its own height plus the edge to it.
  int32_t contribution(Number child) const { return child != 0 ? (*this)[child].ht + 1 : 0; }
  int32_t height(const node& n) const {
    const int32_t left = contribution(n.left.number());
    const int32_t right = contribution(n.right.number());
    return left > right ? left : right;
  }
  int32_t balance(const node& n) const {
    return contribution(n.left.number()) - contribution(n.right.number());
  }
  // Sets the height and the tilt of `n` from its children's heights.
  void refresh(node& n) const {
    n.ht = height(n);
    n.tilt = balance(n);
  }

 private:
  SlotRange slots_;
  const TreeObserver* const observer_;
};

// Reports `n` out of balance with the heavy child `child`, and the repair
// chosen: two rotations when `twice`.
[[gnu::noinline]] void tell_imbalance(const TreeNodes& t, TreeEvent::Kind kind, const node& n,
                                      Number child, int32_t value, bool went_left, bool twice) {
  const node& c = t[child];
  const bool heavy_left = t.balance(n) > 0;
  const RotationCase repair = heavy_left
                                  ? (twice ? RotationCase::left_right : RotationCase::left_left)
                                  : (twice ? RotationCase::right_left : RotationCase::right_right);
  t.report({kind, &n, &c, value, t.balance(n), t.balance(c), went_left, nullptr, repair});
}

// The test inline, so that a repair nobody watches makes no call.
[[gnu::always_inline]] inline void report_imbalance(const TreeNodes& t, TreeEvent::Kind kind,
                                                    const node& n, Number child, int32_t value,
                                                    bool went_left, bool twice) {
  if (t.observed()) tell_imbalance(t, kind, n, child, value, went_left, twice);
}

// Tells the way a descent went: the nodes numbered path[from..to), then
// `last` when it is not 0, with `stopped_at` the node holding `value` where
// it stopped, if any.
[[gnu::noinline]] void tell_descent(const TreeNodes& t, const Number* path, size_t from, size_t to,
                                    Number last, int32_t value) {
  const node* nodes[kMaxDepth + 1];
  size_t length = 0;
  for (size_t i = from; i < to; ++i) nodes[length++] = &t[path[i]];
  if (last != 0) nodes[length++] = &t[last];
  TreeEvent event{
      TreeEvent::Kind::descended, t.pointer(last), nullptr, value, 0, 0, false, nullptr};
  event.path = nodes;
  event.path_length = length;
  t.report(event);
}

// The test inline, so that an operation nobody watches makes no call.
[[gnu::always_inline]] inline void report_descent(const TreeNodes& t, const Number* path,
                                                  size_t from, size_t to, Number last,
                                                  int32_t value) {
  if (t.observed()) tell_descent(t, path, from, to, last, value);
}

// Tells that `n`, whose parent is path[depth - 1], takes the value of its
// in-order successor `successor`, with the way to it.
void report_successor(const TreeNodes& t, const node& n, Number successor, const Number* path,
                      const bool* went_right, size_t depth) {
  if (!t.observed()) return;
  const node* way[kMaxDepth];
  size_t length = 0;
  for (Number k = n.right.number(); k != 0 && length < kMaxDepth; k = t[k].left.number()) {
    way[length++] = &t[k];
  }
  TreeEvent event{TreeEvent::Kind::successor_copied,
                  &n,
                  &t[successor],
                  n.data,
                  0,
                  0,
                  depth > 0 && !went_right[depth - 1],
                  depth > 0 ? &t[path[depth - 1]] : nullptr};
  event.path = way;
  event.path_length = length;
  t.report(event);
}

// The analyzer cannot follow that a balance factor of +2 or -2, read from the
// stored heights, means the child on the heavy side exists; every caller
// rotates only there, so the child these two take is never 0.
Number turn_left(const TreeNodes& t, Number xk) {
  node& x = t[xk];
  const Number yk = x.right.number();
  node& y = t[yk];
  x.right.set_number(y.left.number());
  y.left.set_number(xk);
  t.refresh(x);  // x first: it now hangs below y.
  t.refresh(y);
  t.report({TreeEvent::Kind::rotated_left, &x, &y, x.data, 0, 0, false, nullptr});
  return yk;
}

Number turn_right(const TreeNodes& t, Number xk) {
  node& x = t[xk];
  const Number yk = x.left.number();
  node& y = t[yk];
  x.left.set_number(y.right.number());
  y.right.set_number(xk);
  t.refresh(x);
  t.refresh(y);
  t.report({TreeEvent::Kind::rotated_right, &x, &y, x.data, 0, 0, false, nullptr});
  return yk;
}

// Balance for node `k`, whose left side is two higher than its right (after
// a deletion); the left child's balance picks single or double rotation.
// The watched form: each rotation told, the heights read from the children.
Number repair_left_heavy(const TreeNodes& t, Number k) {
  node& n = t[k];
  const bool twice = t.balance(t[n.left.number()]) < 0;
  report_imbalance(t, TreeEvent::Kind::delete_imbalance, n, n.left.number(), n.data, false, twice);
  if (twice) n.left.set_number(turn_left(t, n.left.number()));
  return turn_right(t, k);
}

// Mirror image of repair_left_heavy.
Number repair_right_heavy(const TreeNodes& t, Number k) {
  node& n = t[k];
  const bool twice = t.balance(t[n.right.number()]) > 0;
  report_imbalance(t, TreeEvent::Kind::delete_imbalance, n, n.right.number(), n.data, false, twice);
  if (twice) n.right.set_number(turn_right(t, n.right.number()));
  return turn_left(t, k);
}

// The rotations of a repair where nobody watches, from the tilts alone: the
// heights and tilts after each case follow from the tilts before, so no
// other child is read for its height. `n` (number `k`) is two higher on the
// side of its child `c` (number `ck`).
//
// A single rotation: c takes n's place. c's tilt before is 0 only after a
// deletion; then the subtree keeps its height.
Number rotate_once(node& n, Number k, node& c, Number ck, bool c_is_left) {
  if (c_is_left) {
    n.left.set_number(c.right.number());
    c.right.set_number(k);
  } else {
    n.right.set_number(c.left.number());
    c.left.set_number(k);
  }
  if (c.tilt == 0) {
    const int32_t toward_c = c_is_left ? 1 : -1;
    n.tilt = toward_c;
    c.tilt = -toward_c;
    n.ht = n.ht - 1;
    c.ht = c.ht + 1;
  } else {
    n.tilt = 0;
    c.tilt = 0;
    n.ht = c.ht - 1;  // c keeps its height, and n ends a level below c
  }
  return ck;
}

// A double rotation: c's inner child g takes n's place, with c and n below
// it; g's tilt before says which of them gets its taller side.
Number rotate_twice(const TreeNodes& t, node& n, Number k, node& c, Number ck, bool c_is_left) {
  const Number gk = c_is_left ? c.right.number() : c.left.number();
  node& g = t[gk];
  const int32_t toward_c = c_is_left ? 1 : -1;
  if (c_is_left) {
    c.right.set_number(g.left.number());
    n.left.set_number(g.right.number());
    g.left.set_number(ck);
    g.right.set_number(k);
  } else {
    c.left.set_number(g.right.number());
    n.right.set_number(g.left.number());
    g.left.set_number(k);
    g.right.set_number(ck);
  }
  c.tilt = g.tilt == -toward_c ? toward_c : 0;
  n.tilt = g.tilt == toward_c ? -toward_c : 0;
  g.tilt = 0;
  // g ends one above c's height before, n and c one below it.
  const int32_t c_before = c.ht;
  n.ht = c_before - 1;
  c.ht = c_before - 1;
  g.ht = c_before;
  return gk;
}

// Repairs `k` after an insertion made its side toward `child` two higher,
// and returns the subtree's new root, which has the subtree's old height.
// The child's tilt says where the value went there: single or double.
[[gnu::noinline]] Number repair_insertion(const TreeNodes& t, Number k, Number child, int32_t value,
                                          bool child_is_left) {
  node& n = t[k];
  node& c = t[child];
  const bool went_left = c.tilt > 0;
  const bool twice = went_left != child_is_left;
  report_imbalance(t, TreeEvent::Kind::insert_imbalance, n, child, value, went_left, twice);
  if (t.observed()) {
    if (child_is_left) {
      if (twice) n.left.set_number(turn_left(t, child));
      return turn_right(t, k);
    }
    if (twice) n.right.set_number(turn_right(t, child));
    return turn_left(t, k);
  }
  return twice ? rotate_twice(t, n, k, c, child, child_is_left)
               : rotate_once(n, k, c, child, child_is_left);
}

// Repairs `k` after a deletion made its `heavy_left` side two higher than
// the other, and returns the subtree's new root; `*shorter` tells whether
// the subtree lost a level.
[[gnu::noinline]] Number repair_deletion(const TreeNodes& t, Number k, bool heavy_left,
                                         bool* shorter) {
  node& n = t[k];
  const int32_t before = n.ht;
  if (t.observed()) {
    const Number top = heavy_left ? repair_left_heavy(t, k) : repair_right_heavy(t, k);
    *shorter = t[top].ht != before;
    return top;
  }
  const Number ck = heavy_left ? n.left.number() : n.right.number();
  node& c = t[ck];
  const int32_t toward_c = heavy_left ? 1 : -1;
  if (c.tilt == -toward_c) {
    *shorter = true;
    return rotate_twice(t, n, k, c, ck, heavy_left);
  }
  *shorter = c.tilt != 0;
  return rotate_once(n, k, c, ck, heavy_left);
}

// The apply half of an insertion, shared by insert() and insert_along():
// links the new leaf `leaf` for `value` below path[depth - 1], the last node
// of the path an insertion's descent finds (the whole path, from the root),
// then walks back up: the side it came from is a level higher, which the
// node's tilt takes in; a node two higher is repaired. Returns the new
// root. Once a subtree keeps its root and its height, nothing above it
// changes: `*top` is set to the depth of the highest node whose links it may
// have written (0 where the root may have changed).
template <typename Path>
[[gnu::always_inline]] inline node* add_leaf_along(const TreeNodes& t, node* root, int32_t value,
                                                   const Path& path, size_t depth, node* leaf,
                                                   size_t* top) {
  Number child = t.number_of(leaf);
  bool grew = true;  // the subtree at `child` is a level higher than before
  *top = 0;
  while (depth > 0) {
    const Number k = path[--depth];
    node& n = t[k];
    // The link is set without a branch on the side, a coin toss; only an
    // imbalance, rare, branches on it. Equal values go left.
    const int64_t difference = compared(n, value);
    set_child_toward(n, difference, child);
    const int32_t tilt = n.tilt + (difference < 0 ? -1 : 1);
    if (!grew || tilt == 0) {  // the height is kept
      if (grew) n.tilt = 0;
      *top = depth;
      return root;
    }
    if (__builtin_expect(tilt == 2 || tilt == -2, 0)) {
      child = repair_insertion(t, k, child, value, tilt > 0);
      grew = false;
      continue;
    }
    n.tilt = tilt;
    n.ht = n.ht + 1;
    child = k;
  }
  return &t[child];
}

// Links `child` in place of the node that left, below path[depth - 1] on
// the side `went_right(depth - 1)` tells, then walks back up as insert does,
// with the side it came from a level lower: rebalances, refreshes the
// heights and tilts, and returns the new root, stopping where a subtree
// keeps its root and its height (`*top` as add_leaf_along's).
// went_right(d) is asked before node path[d] is written.
template <typename Path, typename WentRight>
[[gnu::always_inline]] inline node* link_in_place(const TreeNodes& t, node* root, const Path& path,
                                                  const WentRight& went_right, size_t depth,
                                                  Number child, size_t* top) {
  bool shrank = true;  // the subtree at `child` is a level lower than before
  *top = 0;
  while (depth > 0) {
    const Number k = path[--depth];
    node& n = t[k];
    const bool right = went_right(depth);
    if (right) {
      n.right.set_number(child);
    } else {
      n.left.set_number(child);
    }
    const int32_t tilt = n.tilt + (right ? 1 : -1);
    if (!shrank || tilt == 1 || tilt == -1) {  // the height is kept
      if (shrank) n.tilt = tilt;
      *top = depth;
      return root;
    }
    if (tilt == 0) {
      n.tilt = 0;
      n.ht = n.ht - 1;
      child = k;
      continue;
    }
    child = repair_deletion(t, k, tilt > 0, &shrank);
  }
  return t.pointer(child);
}

// The apply half of a deletion, shared by deleteNode() and delete_along():
// path[leaves] is the node that leaves, which has no right child; its left
// child, if any, takes its place below path[leaves - 1], on the side
// went_right(leaves - 1) tells, and the way back up is link_in_place()'s.
template <typename Path, typename WentRight>
[[gnu::always_inline]] inline node* unlink_along(const TreeNodes& t, node* root, const Path& path,
                                                 const WentRight& went_right, size_t leaves,
                                                 size_t* top) {
  node& gone = t[path[leaves]];
  AVL_CHECK(gone.right.number() == 0);
  const Number child = gone.left.number();
  if (t.observed()) {
    // The parent, known here from the path, spares the trace a search among
    // equal values for it.
    t.report({TreeEvent::Kind::unlinked, &gone, t.pointer(child), gone.data, 0, 0,
              leaves > 0 && !went_right(leaves - 1), leaves > 0 ? &t[path[leaves - 1]] : nullptr});
  }
  node_pool().release(&gone);
  return link_in_place(t, root, path, went_right, leaves, child, top);
}

// The find half of insert(): the path an insertion of `value` descends,
// from the root `k` to the node whose empty link takes the new leaf, into
// path[0..depth); returns depth.
size_t find_insertion_path(const TreeNodes& t, Number k, int32_t value, Number* path) {
  size_t depth = 0;
  while (k != 0) {
    if (depth == kMaxDepth) std::abort();  // only a tree that breaks the invariants
    path[depth++] = k;
    const node& n = t[k];
    k = child_for(n, value);
  }
  return depth;
}

// The find half of insert_along(): returns how many nodes `way` holds where
// it is exactly the path find_insertion_path() finds on the tree as it is
// now, 0 where it is stale. REQUIRES: no node above depth `from` has had a
// link written since the walk (WalkChanges), so only the part from there
// down is checked: at each node the side the value takes and the child
// there. The nodes' places are known beforehand, so the checks' loads
// overlap, where a descent must wait for each node before it can fetch the
// next.
size_t check_insertion_way(const TreeNodes& t, Number root, int32_t value, const Way& way,
                           size_t from) {
  if (from == 0 && root != way[0]) return 0;
  size_t depth = from;
  if (way[from] == 0) {  // the way ended above `from`: all of it holds
    while (depth > 0 && way[depth - 1] == 0) --depth;
    return depth;
  }
  for (;; ++depth) {
    const node& n = t[way[depth]];
    const Number next = way[depth + 1];
    if (child_for(n, value) != next) return 0;
    if (next == 0) return depth + 1;
  }
}

// What check_deletion_way() found.
struct DeletionWay {
  enum class Verdict { holds, not_stored, stale };
  Verdict verdict = Verdict::stale;
  size_t leaves = 0;            // the depth of the node that leaves
  bool copies = false;          // whether a node takes its successor's value,
  size_t copier = 0;            // the one at this depth,
  int32_t successor_value = 0;  // this value
};

// The find half of delete_along(): checks a deletion's `way` against the
// tree as it is now, from depth `from` down (REQUIRES: as for
// check_insertion_way()), and says whether it is the path deleteNode()
// would take: the descent to the highest node holding `value` and, where
// that node has a right subtree, on to the in-order successor that gives it
// its value, then to the successor, which leaves. A second successor copy
// (the successor has a right child) lies past the way: stale.
DeletionWay check_deletion_way(const TreeNodes& t, Number root, int32_t value, const Way& way,
                               size_t from) {
  using Verdict = DeletionWay::Verdict;
  DeletionWay found;
  if (from == 0 && root != way[0]) return found;
  // Above the depth where the walk met the value, every node only passed
  // the descent on; so the deletion's own choices start at the shallower of
  // that depth and `from`.
  const size_t start = std::min(from, way.matched());
  if (way[start] == 0) {  // the way ended in the part that holds: not stored
    found.verdict = Verdict::not_stored;
    return found;
  }
  int32_t sought = value;
  for (size_t i = start;; ++i) {
    const node& n = t[way[i]];
    const Number next = way[i + 1];
    const int64_t difference = compared(n, sought);
    if (difference != 0) {
      if (i >= from && child_toward(n, difference) != next) return found;
      if (next == 0) {
        // Not stored; but a successor's value must be met.
        if (!found.copies) found.verdict = Verdict::not_stored;
        return found;
      }
      continue;
    }
    if (n.right.number() == 0) {
      found.verdict = Verdict::holds;
      found.leaves = i;
      return found;
    }
    if (found.copies || (i >= from && next != n.right.number())) return found;
    // The successor: right once, then left to a node with no left child,
    // which is where the walk went on as an insertion of INT32_MIN.
    size_t last = i + 1;
    while (way[last + 1] != 0) ++last;
    for (size_t j = std::max(i + 1, from); j < last; ++j) {
      if (t[way[j]].left.number() != way[j + 1]) return found;
    }
    if (last >= from && t[way[last]].left.number() != 0) return found;
    found.copies = true;
    found.copier = i;
    found.successor_value = t[way[last]].data;
    sought = found.successor_value;
  }
}

#if AVL_CHECKS
// Aborts unless path[0..depth) is the path find_insertion_path() finds.
template <typename Path>
void check_is_insertion_descent(const TreeNodes& t, Number root, int32_t value, const Path& path,
                                size_t depth) {
  Number descent[kMaxDepth];
  AVL_CHECK(find_insertion_path(t, root, value, descent) == depth);
  for (size_t d = 0; d < depth; ++d) AVL_CHECK(descent[d] == path[d]);
}

// Aborts unless the path deleteNode() takes for `value` from `root` passes
// the nodes way[0..leaves], with the node at `copier` (if `copies`) taking
// its successor's value: deleteNode's descent, made without a change.
void check_is_deletion_descent(const TreeNodes& t, Number root, int32_t value, const Way& way,
                               const DeletionWay& found) {
  Number k = root;
  size_t depth = 0;
  bool copied = false;
  for (;; ++depth) {
    AVL_CHECK(k != 0 && k == way[depth]);
    const node& n = t[k];
    const int64_t difference = compared(n, value);
    if (difference != 0) {
      k = child_toward(n, difference);
      continue;
    }
    if (n.right.number() == 0) break;
    AVL_CHECK(!copied && found.copies && found.copier == depth);
    copied = true;
    Number successor = n.right.number();
    while (t[successor].left.number() != 0) successor = t[successor].left.number();
    value = t[successor].data;
    AVL_CHECK(value == found.successor_value);
    k = n.right.number();
  }
  AVL_CHECK(depth == found.leaves && copied == found.copies);
}
#endif

enum class Order { pre, in, post };

// A traversal of a tree past the caches waits on one node after another,
// each address read from the node before. So the walk first fetches each
// subtree of at most kWarmHeight levels whole, by 32 independent stack
// walks run in turn from the subtrees kLaneLevels below its root, so that
// as many misses overlap (8 kept the processor's misses in flight too few:
// a walk of 10^7 nodes took 0.1 s longer); the subtree (at most 2^15 nodes, 512 KiB) then
// lies in the cache while the walk visits it. That pays even where the
// tree fits the last-level cache, whose every hit still costs some 50
// cycles; trees of at most kCachedTree nodes (4 MiB) are walked without it,
// since they come mostly from the nearer caches, where the extra pass costs
// more than it saves.
constexpr int32_t kWarmHeight = 14;
constexpr size_t kCachedTree = size_t{1} << 18;
constexpr int kLaneLevels = 5;
constexpr int kWarmLanes = 1 << kLaneLevels;
// Deep enough for a subtree of height kWarmHeight: a stack walk holds at
// most one pending child per level.
constexpr int kLaneDepth = 2 * (kWarmHeight + 1);

void fetch_subtree(const TreeNodes& t, Number root) {
  // The roots of the lanes: the nodes kLaneLevels down, or fewer.
  Number lanes[kWarmLanes][kLaneDepth];
  int depth[kWarmLanes] = {};
  Number level[kWarmLanes] = {root};
  int count = 1;
  for (int step = 0; step < kLaneLevels; ++step) {
    Number below[kWarmLanes];
    int found = 0;
    for (int i = 0; i < count; ++i) {
      const node& n = t[level[i]];
      if (n.left.number() != 0) below[found++] = n.left.number();
      if (n.right.number() != 0) below[found++] = n.right.number();
    }
    if (found == 0) break;
    count = found;
    std::copy(below, below + found, level);
  }
  for (int i = 0; i < count; ++i) lanes[i][depth[i]++] = level[i];
  for (bool going = true; going;) {
    going = false;
    for (int i = 0; i < count; ++i) {
      if (depth[i] == 0) continue;
      const node& n = t[lanes[i][--depth[i]]];
      const Number left = n.left.number();
      const Number right = n.right.number();
      // Room for both always holds in a balanced tree; without it the fetch
      // ends early, which only leaves nodes cold.
      if (depth[i] + 2 > kLaneDepth) continue;
      if (right != 0) {
        __builtin_prefetch(t.address(right));
        lanes[i][depth[i]++] = right;
      }
      if (left != 0) {
        __builtin_prefetch(t.address(left));
        lanes[i][depth[i]++] = left;
      }
      going = true;
    }
  }
}

// Walks the subtree under `k`, calling visit(node) at each node in `order`.
// Below a subtree fetched whole (`fetched`), two prefetches still break up
// the chain of misses where it is not in the cache. A node's right child is
// fetched on entry, to be warm once the left subtree is done. And while a
// node's left subtree is walked, the left spine of its right subtree, where
// the walk goes next, is fetched one level further each time the walk
// passes from a left subtree to a right one: `spine` is that cursor for the
// nearest ancestor whose left subtree holds `k`. Every field is read before
// visit(), which may give the node back.
template <Order order, bool fetched, typename Visit>
void walk(const TreeNodes& t, Number k, Number* spine, const Visit& visit) {
  if (k == 0) return;
  node& n = t[k];
  if (!fetched && n.ht <= kWarmHeight) {
    fetch_subtree(t, k);
    walk<order, true>(t, k, spine, visit);
    return;
  }
  const Number left = n.left.number();
  const Number right = n.right.number();
  __builtin_prefetch(t.address(right));
  Number right_spine = right;
  if (order == Order::pre) visit(n);
  walk<order, fetched>(t, left, &right_spine, visit);
  if (order == Order::in) visit(n);
  if (*spine != 0) {
    *spine = t[*spine].left.number();
    __builtin_prefetch(t.address(*spine));
  }
  walk<order, fetched>(t, right, spine, visit);
  if (order == Order::post) visit(n);
}

template <Order order, typename Visit>
void walk(const node* root, const Visit& visit) {
  if (root == nullptr) return;
  const TreeNodes t;
  Number no_spine = 0;
  if (node_pool().in_use() <= kCachedTree) {
    walk<order, true>(t, t.number_of(root), &no_spine, visit);
  } else {
    walk<order, false>(t, t.number_of(root), &no_spine, visit);
  }
}

template <Order order>
void hand_values(const node* root, const TreeObserver* observer, const ValueSink& sink) {
  const TreeNodes t(observer);
  if (t.observed()) {
    // The visits are told first, so that they can be told of before the
    // values appear.
    walk<order>(root, [&t](const node& n) {
      t.report({TreeEvent::Kind::visited, &n, nullptr, n.data, 0, 0, false, nullptr});
    });
    t.report({TreeEvent::Kind::visits_done, nullptr, nullptr, 0, 0, 0, false, nullptr});
  }
  int32_t block[ValueSink::kBlock];
  size_t count = 0;
  walk<order>(root, [&](const node& n) {
    block[count++] = n.data;
    if (count == ValueSink::kBlock) {
      sink.take(block, count, sink.context);
      count = 0;
    }
  });
  if (count > 0) sink.take(block, count, sink.context);
}

}  // namespace

// A new leaf for `value` nobody watches, or nullptr: create()'s own half,
// inline where insertions make their leaf.
[[gnu::always_inline]] inline node* new_leaf(int32_t value) {
  void* const slot = node_pool().allocate();
  return slot == nullptr ? nullptr : new (slot) node{value, 0, 0, {}, {}};
}

node* create(int32_t value, const TreeObserver* observer) {
  static_assert(sizeof(node) == NodePool::kSlotSize && alignof(node) <= NodePool::kSlotSize,
                "a node fills one pool slot");
  if (observer == nullptr || observer->on_event == nullptr) return new_leaf(value);
  node* const n = new_leaf(value);
  observer->on_event(
      {n == nullptr ? TreeEvent::Kind::allocation_failed : TreeEvent::Kind::node_created, n,
       nullptr, value, 0, 0, false, nullptr},
      observer->context);
  return n;
}

int32_t height(const node* n) { return n == nullptr ? 0 : TreeNodes().height(*n); }

int32_t balance_factor(const node* n) { return n == nullptr ? 0 : TreeNodes().balance(*n); }

node* rotate_left(node* x) {
  AVL_CHECK(x != nullptr && x->right != nullptr);
  const TreeNodes t;
  return &t[turn_left(t, t.number_of(x))];
}

node* rotate_right(node* x) {
  AVL_CHECK(x != nullptr && x->left != nullptr);
  const TreeNodes t;
  return &t[turn_right(t, t.number_of(x))];
}

node* insert(node* root, int32_t value, const TreeObserver* observer, bool* refused) {
  // The leaf first when nobody watches, so that its slot is fetched while
  // the descent runs; a watched insertion tells its way first, and a refused
  // allocation after it. The descent changes nothing, so either way a
  // refused allocation leaves the tree as it was.
  const bool told = observer != nullptr && observer->on_event != nullptr;
  node* leaf = told ? nullptr : new_leaf(value);
  if (!told && leaf == nullptr) {
    if (refused != nullptr) *refused = true;
    return root;
  }
  Number path[kMaxDepth];
  size_t depth = 0;
  {
    const TreeNodes down(observer);
    depth = find_insertion_path(down, down.number_of(root), value, path);
    report_descent(down, path, 0, depth, 0, value);
  }
  if (told) {
    leaf = create(value, observer);
    if (leaf == nullptr) {
      if (refused != nullptr) *refused = true;
      return root;
    }
  }
  size_t top = 0;
  return add_leaf_along(TreeNodes(observer), root, value, path, depth, leaf, &top);
}

node* insert_along(node* root, int32_t value, const Way& supplied, WalkChanges& changes,
                   bool* refused) {
  const Way way = supplied;  // a copy of its own, which no store to the tree can change
  const Ways& ways = *way.ways;
  if (ways.rows == 0 || root == nullptr) {
    changes.shallowest = 0;
    return insert(root, value, nullptr, refused);
  }
  const TreeNodes t;
  const Number root_number = t.number_of(root);
  const size_t depth =
      check_insertion_way(t, root_number, value, way, std::min(changes.shallowest, ways.rows - 1));
  if (depth == 0) {  // an operation before it changed the way
    changes.shallowest = 0;
    ++changes.descended;
    return insert(root, value, nullptr, refused);
  }
#if AVL_CHECKS
  check_is_insertion_descent(t, root_number, value, way, depth);
#endif
  node* const leaf = new_leaf(value);
  if (leaf == nullptr) {
    if (refused != nullptr) *refused = true;
    return root;
  }
  size_t top = 0;
  node* const new_root = add_leaf_along(t, root, value, way, depth, leaf, &top);
  changes.shallowest = std::min(changes.shallowest, top);
  return new_root;
}

node* deleteNode(node* root, int32_t value, const TreeObserver* observer) {
  const TreeNodes t(observer);
  // The find half: the path to the node that leaves, with the side taken at
  // each step. A node with a right subtree takes its in-order successor's
  // value as the descent meets it, and the descent goes on into that
  // subtree for the successor's value.
  Number path[kMaxDepth];
  bool went_right[kMaxDepth];
  size_t depth = 0;
  size_t told = 0;  // how much of the path the observer has heard of
  for (Number k = t.number_of(root);;) {
    if (k == 0) {  // not stored: nothing changed
      report_descent(t, path, told, depth, 0, value);
      return root;
    }
    if (depth == kMaxDepth) std::abort();  // only a tree that breaks the invariants
    node& n = t[k];
    const int64_t difference = compared(n, value);
    path[depth] = k;
    if (difference != 0) {
      went_right[depth++] = difference < 0;
      k = child_for(n, value);
    } else if (n.right.number() != 0 && !t.observed() && t[n.right.number()].data == value) {
      // The right child holds the value too, so the successor, the least
      // value of a subtree of values no smaller, holds it as well: the copy
      // changes nothing, and the descent goes on for the same value without
      // walking to the successor (among equal values, every step down
      // would walk a whole left chain).
      went_right[depth++] = true;
      k = n.right.number();
    } else if (n.right.number() != 0) {
      Number successor = n.right.number();
      while (t[successor].left.number() != 0) successor = t[successor].left.number();
      report_descent(t, path, told, depth, k, value);
      report_successor(t, n, successor, path, went_right, depth);
      n.data = t[successor].data;
      value = n.data;
      went_right[depth++] = true;
      told = depth;
      k = n.right.number();
    } else {
      report_descent(t, path, told, depth, k, value);
      break;
    }
  }
  // The apply half.
  size_t top = 0;
  return unlink_along(
      t, root, path, [&went_right](size_t d) { return went_right[d]; }, depth, &top);
}

node* delete_along(node* root, int32_t value, const Way& supplied, WalkChanges& changes) {
  const Way way = supplied;  // a copy of its own, which no store to the tree can change
  const Ways& ways = *way.ways;
  const auto descend = [&]() {
    // deleteNode may change the tree anywhere.
    changes.shallowest = 0;
    ++changes.descended;
    return deleteNode(root, value);
  };
  if (ways.rows == 0 || root == nullptr) return descend();
  const TreeNodes t;
  const Number root_number = t.number_of(root);
  const DeletionWay found =
      check_deletion_way(t, root_number, value, way, std::min(changes.shallowest, ways.rows - 1));
  if (found.verdict == DeletionWay::Verdict::not_stored) return root;
  if (found.verdict == DeletionWay::Verdict::stale) return descend();
#if AVL_CHECKS
  check_is_deletion_descent(t, root_number, value, way, found);
#endif
  if (found.copies) t[way[found.copier]].data = found.successor_value;
  size_t top = 0;
  // Every node above the one that leaves is linked to the next on the way:
  // its side is the one that holds it.
  node* const new_root = unlink_along(
      t, root, way, [&t, &way](size_t d) { return t[way[d]].right.number() == way[d + 1]; },
      found.leaves, &top);
  changes.shallowest = std::min(changes.shallowest, top);
  if (found.copies) changes.shallowest = std::min(changes.shallowest, found.copier);
  return new_root;
}

const node* search(const node* root, int32_t value, const TreeObserver* observer) {
  const TreeNodes t(observer);
  if (t.observed()) {
    // The same descent, keeping its way to tell it.
    Number path[kMaxDepth];
    size_t depth = 0;
    for (Number k = t.number_of(root); k != 0 && depth < kMaxDepth;) {
      const node& n = t[k];
      if (n.data == value) {
        report_descent(t, path, 0, depth, k, value);
        return &n;
      }
      path[depth++] = k;
      k = n.data < value ? n.right.number() : n.left.number();
    }
    report_descent(t, path, 0, depth, 0, value);
    return nullptr;
  }
  for (Number k = t.number_of(root); k != 0;) {
    const node& n = t[k];
    const int64_t difference = compared(n, value);
    if (difference == 0) return &n;
    k = child_for(n, value);
  }
  return nullptr;
}

void traverse(const node* n, TraversalOrder order, const ValueSink& sink,
              const TreeObserver* observer) {
  switch (order) {
    case TraversalOrder::in:
      hand_values<Order::in>(n, observer, sink);
      break;
    case TraversalOrder::pre:
      hand_values<Order::pre>(n, observer, sink);
      break;
    case TraversalOrder::post:
      hand_values<Order::post>(n, observer, sink);
      break;
  }
}

void destroy_tree(node* n) {
  walk<Order::post>(n, [](node& gone) { node_pool().release(&gone); });
}

void discard_tree(node* n) {
#if AVL_CHECKS
  destroy_tree(n);
  AVL_CHECK(node_pool().in_use() == 0);
#else
  if (n != nullptr) node_pool().abandon_in_use();
#endif
}
