// The numbers that tell equal values apart in a drawing: "#1", "#2", ...
// Every view that writes a tree's nodes (the step's tree, Graphviz) asks here,
// so that a node carries the same number in all of them.
#ifndef EQUAL_VALUE_TAGS_H_
#define EQUAL_VALUE_TAGS_H_

#include <cstdint>
#include <unordered_map>

#include "picture_shape.h"

class EqualValueTags {
 public:
  explicit EqualValueTags(const PictureShape& shape) : shape_(shape) { count(shape.root()); }

  // Returns true when another node of the drawing holds `n`'s value.
  bool shared(const node* n) const { return copies_.at(n->data) > 1; }

  // Returns the number that tells `n` from the other nodes of its value: the
  // lesson's, or, for a node it lacks, the next after the largest.
  // REQUIRES: called once a node, in pre-order, for the nodes whose value is
  // shared (the untagged ones are numbered in that order).
  int tag(const node* n) {
    const auto* tags = shape_.picture().tags;
    if (tags != nullptr) {
      const auto it = tags->find(n);
      if (it != tags->end()) return it->second;
      int largest = 0;
      for (const auto& [other, k] : *tags) {
        if (other->data == n->data && k > largest) largest = k;
      }
      return largest + ++seen_[n->data];
    }
    return ++seen_[n->data];
  }

 private:
  void count(const node* n) {
    if (n == nullptr) return;
    count(shape_.left(n));
    ++copies_[n->data];
    count(shape_.right(n));
  }

  const PictureShape& shape_;
  std::unordered_map<int32_t, int> copies_;
  std::unordered_map<int32_t, int> seen_;  // untagged ones, numbered in pre-order
};

#endif  // EQUAL_VALUE_TAGS_H_
