// The tree of a Picture as it is drawn, shared by every way of drawing it:
// links followed through the picture's substitution, each node's height and
// balance factor computed from that shape, and each node's marks.
#ifndef PICTURE_SHAPE_H_
#define PICTURE_SHAPE_H_

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "picture.h"

// The picture's tree as drawn: links through the substitution, and each
// node's height and balance factor computed from that shape.
class PictureShape {
 public:
  explicit PictureShape(const Picture& picture) : picture_(picture) {
    if (picture.root != nullptr) measure(root());
    for (size_t i = 0; i < picture.visits.size(); ++i) visit_[picture.visits[i]] = i + 1;
    on_path_.insert(picture.path.begin(), picture.path.end());
  }
  const node* root() const { return follow(nullptr, picture_.root); }
  const node* left(const node* n) const { return follow(n, n->left); }
  const node* right(const node* n) const { return follow(n, n->right); }
  int32_t balance(const node* n) const { return levels(left(n)) - levels(right(n)); }

  // Returns the node's mark: '!', '*', '=', '^', '>' or 0.
  char mark(const node* n) const {
    if (out_of_balance(n)) return '!';
    if (fresh(n)) return '*';
    if (n == picture_.sought) return '=';
    if (rotated(n)) return '^';
    return on_path_.count(n) != 0 ? '>' : 0;
  }
  // Returns the colour that starts the node's label, or "".
  const char* colour(const node* n) const {
    if (!picture_.colour) return "";
    switch (mark(n)) {
      case '!':
        return kRedText;
      case '*':
        return kGreenText;
      case '>':
        return kBlueText;
      case '=':
        return kMagentaText;
      case '^':
        return kYellowText;
      default:
        return "";
    }
  }
  // Returns "[visit:]mark value[balance]", without colour. Made once per
  // node: the layout asks for it several times.
  const std::string& label(const node* n) const {
    std::string& text = labels_[n];
    if (!text.empty()) return text;
    if (const size_t k = visit(n)) text += std::to_string(k) + ":";
    if (const char m = mark(n)) text += m;
    text += std::to_string(n->data) + "[";
    if (picture_.hide_balance) {
      text += "?";  // a height would give the factors away
    } else {
      text += signed_text(balance(n));
      if (picture_.show_height) text += ",h" + std::to_string(levels(n));
    }
    text += "]";
    return text;
  }
  // Returns the label in its colour, if any.
  std::string coloured_label(const node* n) const {
    const char* c = colour(n);
    return *c != '\0' ? c + label(n) + kPlainText : label(n);
  }
  // Returns true when `n` is at +2 or -2 in the shape drawn, unless the
  // picture hides the balance.
  bool out_of_balance(const node* n) const {
    return !picture_.hide_balance &&
           std::find(unbalanced_.begin(), unbalanced_.end(), n) != unbalanced_.end();
  }
  // Returns the nodes at +2 or -2 in the shape drawn, the lowest first.
  const std::vector<const node*>& out_of_balance_nodes() const { return unbalanced_; }
  bool fresh(const node* n) const {
    return std::find(picture_.fresh.begin(), picture_.fresh.end(), n) != picture_.fresh.end();
  }
  // Returns the levels of the subtree `n` as drawn: 0 when empty, 1 for a leaf.
  int32_t levels(const node* n) const { return n == nullptr ? 0 : levels_.at(n); }
  bool rotated(const node* n) const {
    return std::find(picture_.rotated.begin(), picture_.rotated.end(), n) != picture_.rotated.end();
  }
  bool on_path(const node* n) const { return on_path_.count(n) != 0; }
  // Returns the node's visit number in a traversal, or 0.
  size_t visit(const node* n) const {
    const auto it = visit_.find(n);
    return it != visit_.end() ? it->second : 0;
  }
  const Picture& picture() const { return picture_; }

 private:
  // The new subtree root's own link to the old one is right; only the stale
  // link from above is drawn through.
  const node* follow(const node* from, const node* link) const {
    const bool stale = link != nullptr && link == picture_.replaced && from != picture_.replacement;
    return stale ? picture_.replacement : link;
  }
  int32_t measure(const node* n) {
    if (n == nullptr) return 0;
    const int32_t l = measure(left(n));
    const int32_t r = measure(right(n));
    if (l - r == 2 || r - l == 2) unbalanced_.push_back(n);
    return levels_[n] = 1 + (l > r ? l : r);
  }
  const Picture& picture_;
  std::unordered_map<const node*, int32_t> levels_;
  std::unordered_map<const node*, size_t> visit_;
  std::unordered_set<const node*> on_path_;
  std::vector<const node*> unbalanced_;  // at +2 or -2: few, when any
  mutable std::unordered_map<const node*, std::string> labels_;
};

#endif  // PICTURE_SHAPE_H_
