#include "lesson_drill.h"

#include <algorithm>
#include <vector>

namespace {

// A small generator of its own, so that a seed makes the same drill with
// any standard library: splitmix64.
class Draws {
 public:
  explicit Draws(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Returns a number from 0 to `n` - 1.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }

 private:
  uint64_t state_;
};

// What a drill has met so far.
enum Met : unsigned {
  kLeftLeft = 1,
  kLeftRight = 2,
  kRightRight = 4,
  kRightLeft = 8,
  kSuccessor = 16,
  kEqualValue = 32,
  kTraversal = 64,
  kEverything = 127,
};

// The tree's rules, followed on a model of its own while the drill is made,
// to know what each operation will meet: equal values go left; an
// insertion's case is read from where the value went at the heavy child, a
// deletion's from the heavy child's factor; a node with a right child takes
// its in-order successor's value, which is then deleted from that subtree.
// (tests/trace_json_check.py holds the program to the same rules.)
class Model {
 public:
  void insert(int32_t v) {
    if (std::binary_search(values_.begin(), values_.end(), v)) met_ |= kEqualValue;
    values_.insert(std::upper_bound(values_.begin(), values_.end(), v), v);
    root_ = inserted(root_, v);
  }
  void remove(int32_t v) {
    const auto at = std::lower_bound(values_.begin(), values_.end(), v);
    if (at == values_.end() || *at != v) return;
    values_.erase(at);
    root_ = removed(root_, v);
  }
  void traverse() { met_ |= kTraversal; }

  const std::vector<int32_t>& values() const { return values_; }
  // The root's value, when the root has a right child (its deletion takes
  // the successor's value); else none.
  bool root_with_right_child(int32_t* value) const {
    if (root_ < 0 || nodes_[static_cast<size_t>(root_)].right < 0) return false;
    *value = nodes_[static_cast<size_t>(root_)].value;
    return true;
  }
  unsigned met() const { return met_; }

 private:
  struct Node {
    int32_t value;
    int levels;
    int left;
    int right;
  };
  Node& at(int n) { return nodes_[static_cast<size_t>(n)]; }
  int levels(int n) { return n < 0 ? 0 : at(n).levels; }
  int balance(int n) { return levels(at(n).left) - levels(at(n).right); }
  void refresh(int n) { at(n).levels = 1 + std::max(levels(at(n).left), levels(at(n).right)); }
  int turned_left(int x) {
    const int y = at(x).right;
    at(x).right = at(y).left;
    at(y).left = x;
    refresh(x);
    refresh(y);
    return y;
  }
  int turned_right(int x) {
    const int y = at(x).left;
    at(x).left = at(y).right;
    at(y).right = x;
    refresh(x);
    refresh(y);
    return y;
  }
  int repaired(int n, bool left_heavy, bool inner) {
    met_ |= left_heavy ? (inner ? kLeftRight : kLeftLeft) : (inner ? kRightLeft : kRightRight);
    if (left_heavy) {
      if (inner) at(n).left = turned_left(at(n).left);
      return turned_right(n);
    }
    if (inner) at(n).right = turned_right(at(n).right);
    return turned_left(n);
  }
  int inserted(int n, int32_t v) {
    if (n < 0) {
      nodes_.push_back({v, 1, -1, -1});
      return static_cast<int>(nodes_.size()) - 1;
    }
    if (at(n).value < v) {
      const int right = inserted(at(n).right, v);
      at(n).right = right;
    } else {
      const int left = inserted(at(n).left, v);
      at(n).left = left;
    }
    refresh(n);
    if (balance(n) == 2) return repaired(n, true, v > at(at(n).left).value);
    if (balance(n) == -2) return repaired(n, false, v <= at(at(n).right).value);
    return n;
  }
  int removed(int n, int32_t v) {
    if (n < 0) return n;
    if (at(n).value < v) {
      const int right = removed(at(n).right, v);
      at(n).right = right;
    } else if (at(n).value > v) {
      const int left = removed(at(n).left, v);
      at(n).left = left;
    } else if (at(n).right >= 0) {
      int successor = at(n).right;
      while (at(successor).left >= 0) successor = at(successor).left;
      // A successor that holds the same value changes no node's value: it
      // does not count as a successor's value taken.
      if (at(successor).value != at(n).value) met_ |= kSuccessor;
      at(n).value = at(successor).value;
      const int right = removed(at(n).right, at(n).value);
      at(n).right = right;
    } else {
      return at(n).left;
    }
    refresh(n);
    if (balance(n) == 2) return repaired(n, true, balance(at(n).left) < 0);
    if (balance(n) == -2) return repaired(n, false, balance(at(n).right) > 0);
    return n;
  }

  std::vector<Node> nodes_;  // never reused: a drill is short
  int root_ = -1;
  std::vector<int32_t> values_;  // sorted, repeats kept
  unsigned met_ = 0;
};

void add(std::string* lesson, const std::string& operation) {
  if (!lesson->empty()) *lesson += " y\n";
  *lesson += operation;
}

// A start that meets everything from the empty tree: left-left at 30,
// right-right at 30, right-left at 20, left-right at 20, an equal 15, a
// traversal, and the root deleted by its successor.
void add_sure_start(Model* model, std::string* lesson, int* left) {
  for (const int32_t v : {30, 20, 10, 40, 50, 35, 15, 15}) {
    model->insert(v);
    add(lesson, "1 " + std::to_string(v));
  }
  model->traverse();
  add(lesson, "4");
  int32_t root = 0;
  model->root_with_right_child(&root);
  model->remove(root);
  add(lesson, "2 " + std::to_string(root));
  *left -= 10;
}

// Adds one operation drawn at random, as a drill mixes them: mostly
// insertions while the tree is small, deletions (often of the root, whose
// deletion takes its successor's value), equal values, searches and
// traversals.
void add_drawn(Draws* draws, int32_t spread, Model* model, std::string* lesson) {
  const std::vector<int32_t>& values = model->values();
  const size_t count = values.size();
  const uint32_t inserting = count == 0 ? 100 : count < 12 ? 62 : count < 25 ? 48 : 30;
  const uint32_t r = draws->below(100);
  const auto present = [&] { return values[draws->below(static_cast<uint32_t>(count))]; };
  if (r < inserting) {
    const int32_t v = 1 + static_cast<int32_t>(draws->below(static_cast<uint32_t>(spread)));
    model->insert(v);
    add(lesson, "1 " + std::to_string(v));
  } else if (r < inserting + 8) {
    const int32_t v = present();
    model->insert(v);
    add(lesson, "1 " + std::to_string(v));
  } else if (r < inserting + 8 + (100 - inserting - 8) / 2) {
    int32_t v = 0;
    if (draws->below(2) == 0 || !model->root_with_right_child(&v)) v = present();
    model->remove(v);
    add(lesson, "2 " + std::to_string(v));
  } else if (r < 92) {
    const int32_t v = draws->below(3) < 2
                          ? present()
                          : 1 + static_cast<int32_t>(draws->below(static_cast<uint32_t>(spread)));
    add(lesson, "3 " + std::to_string(v));
  } else {
    model->traverse();
    add(lesson, std::to_string(4 + draws->below(3)));
  }
}

}  // namespace

std::string drill_lesson(int operations, uint64_t seed) {
  const int n = std::max(1, std::min(operations, kMaxDrill));
  // Two-digit values for a short drill, three for a long one.
  const int32_t spread = n <= 60 ? 99 : 999;
  Draws draws(seed);
  // Drawn again until everything is met: a draw seldom misses, and a drill
  // that missed every time starts with what meets everything for sure.
  constexpr int kTries = 64;
  std::string lesson;
  for (int attempt = 0; attempt <= kTries; ++attempt) {
    Model model;
    lesson.clear();
    int left = n;
    if (attempt == kTries) add_sure_start(&model, &lesson, &left);
    for (; left > 0; --left) add_drawn(&draws, spread, &model, &lesson);
    if (n < kFullDrill || model.met() == kEverything) break;
  }
  return lesson + " n\n";
}

std::string drill_line(const LessonHeading& heading) {
  const std::string n = std::to_string(heading.drill_operations);
  const std::string seed = std::to_string(heading.drill_seed);
  return "drill: " + n + " operations from seed " + seed + "; avl --drill=" + n + ":" + seed +
         " gives it again";
}
