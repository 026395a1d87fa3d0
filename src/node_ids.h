// The lesson's names for its nodes: every node met in a step gets the next
// number, which stays with it for as long as it is in the tree and is never
// given again, so that every view (the JSON records, the page's moving
// nodes) tells the same node by the same id from step to step.
#ifndef NODE_IDS_H_
#define NODE_IDS_H_

#include <unordered_map>
#include <vector>

struct node;

class NodeIds {
 public:
  // Returns the id of `n`, given when first met.
  int of(const node* n) {
    int& id = ids_[n];
    if (id == 0) id = ++last_;
    return id;
  }

  // Forgets every node, whose ids are never given again: the next step that
  // names one gives it a new id.
  void forget_all() { std::unordered_map<const node*, int>().swap(ids_); }

  // Forgets the nodes in `gone`, which left the tree; returns the ids of
  // those that had one.
  std::vector<int> forget(const std::vector<const node*>& gone) {
    std::vector<int> ids;
    for (const node* n : gone) {
      const auto it = ids_.find(n);
      if (it == ids_.end()) continue;
      ids.push_back(it->second);
      ids_.erase(it);
    }
    return ids;
  }

 private:
  std::unordered_map<const node*, int> ids_;
  int last_ = 0;
};

#endif  // NODE_IDS_H_
