#include "trace.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "console.h"

namespace {

Trace* active_trace = nullptr;  // the tree's event hook has no context of its own

const char* operation_name(int32_t choice) {
  switch (choice) {
    case 1:
      return "insert";
    case 2:
      return "delete";
    default:
      return "search";
  }
}

// Returns the values met from the root, by the comparisons of the operation
// `choice`: insert stops at an empty link, delete and search at the first
// node holding `value` too. `*found` tells whether one held it.
std::vector<int32_t> path_of(const node* n, int32_t value, int32_t choice, bool* found) {
  std::vector<int32_t> path;
  *found = false;
  while (n != nullptr) {
    path.push_back(n->data);
    if (choice != 1 && n->data == value) {
      *found = true;
      break;
    }
    n = n->data < value ? n->right : n->left;
  }
  return path;
}

std::string path_text(const std::vector<int32_t>& path) {
  std::string text;
  for (int32_t v : path) text += (text.empty() ? "" : " -> ") + std::to_string(v);
  return text;
}

// Returns "left height L, right height R" for `n`, counting each subtree's
// levels from its children's stored heights, which are fresh where the tree
// code finds a node out of balance.
std::string heights_of(const node* n) {
  const auto levels = [](const node* child) { return child != nullptr ? child->ht + 1 : 0; };
  return "left height " + std::to_string(levels(n->left)) + ", right height " +
         std::to_string(levels(n->right));
}

// Returns true when `fd` and standard output lead to the same file, as both
// do on one terminal.
bool same_file_as_standard_output(int fd) {
  struct stat a {
  }, b{};
  if (fstat(fd, &a) != 0 || fstat(STDOUT_FILENO, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Trace::Trace(TraceFormat format, size_t width, int fd)
    : format_(format),
      width_(width),
      stream_(fd),
      shares_terminal_(same_file_as_standard_output(fd)) {
  active_trace = this;
  tree_event_hook = on_tree_event;
}

Trace::Trace(TraceFormat format, size_t width, std::string* sink, bool shares_terminal)
    : format_(format), width_(width), stream_(sink), shares_terminal_(shares_terminal) {
  active_trace = this;
  tree_event_hook = on_tree_event;
}

void Trace::out_of_memory() noexcept {
  if (stopped_) return;
  stopped_ = true;
  tree_event_hook = nullptr;  // the tree runs on untraced
  std::string().swap(block_);
  std::vector<const node*>().swap(rotated_);
  console().flush();
  stream_.write(kOutOfMemory);
}

Trace::~Trace() {
  tree_event_hook = nullptr;
  active_trace = nullptr;
}

MenuHooks Trace::hooks() {
  MenuHooks hooks;
  hooks.before_action = before_action;
  hooks.after_action = after_action;
  hooks.context = this;
  return hooks;
}

void Trace::line(const std::string& text) {
  block_ += format_ == TraceFormat::dot ? "// " + text + "\n" : text + "\n";
}

void Trace::before_action(const MenuPass& pass, const node* root, void* self) {
  Trace& t = *static_cast<Trace*>(self);
  if (!t.active()) return;
  try {
    t.begin_pass(pass, root);
  } catch (const std::bad_alloc&) {
    t.out_of_memory();
  }
}

void Trace::begin_pass(const MenuPass& pass, const node* root) {
  Trace& t = *this;
  t.block_.clear();
  t.rotated_.clear();
  t.changed_ = false;
  t.shape_drawn_ = false;
  t.root_ = root;
  t.fresh_ = nullptr;
  t.unbalanced_ = nullptr;
  if (!pass.choice_read) {
    t.line("choice: not a readable number, so an invalid choice");
    return;
  }
  const int32_t choice = pass.choice;
  if (choice >= 1 && choice <= 3) {
    const std::string name = operation_name(choice);
    if (!pass.value_read) {
      t.line(name + ": the value is not a readable number, nothing done");
      return;
    }
    const std::string v = std::to_string(pass.value);
    bool found = false;
    const std::vector<int32_t> path = path_of(root, pass.value, choice, &found);
    std::string where = path.empty() ? "the tree is empty" : "path " + path_text(path);
    if (choice == 1) {
      if (path.empty()) {
        where += ", new leaf at the root";
      } else {
        const bool right = path.back() < pass.value;
        where += std::string(", new leaf ") + (right ? "right" : "left") + " of " +
                 std::to_string(path.back()) +
                 (path.back() == pass.value ? " (equal values go left)" : "");
      }
    } else if (choice == 2) {
      where += found ? ", found" : ", not stored: the tree is unchanged";
    } else {
      where += found ? ", found" : ", not found";
    }
    t.line(name + " " + v + ": " + where);
  } else if (choice == 4) {
    t.line("in-order traversal of the tree:");
  } else if (choice == 5) {
    t.line("pre-order traversal of the tree:");
  } else if (choice == 6) {
    t.line("post-order traversal of the tree:");
  } else if (choice != 7) {
    t.line("choice " + std::to_string(choice) + ": not on the menu, so an invalid choice");
  }
}

void Trace::on_tree_event(const TreeEvent& event) {
  // Called from inside the tree's operations, which must not be unwound.
  if (active_trace == nullptr || !active_trace->active()) return;
  try {
    active_trace->narrate(event);
  } catch (const std::bad_alloc&) {
    active_trace->out_of_memory();
  }
}

void Trace::narrate(const TreeEvent& e) {
  using Kind = TreeEvent::Kind;
  const auto value_of = [](const node* n) { return std::to_string(n->data); };
  switch (e.kind) {
    case Kind::node_created:
      ++node_count_;
      changed_ = true;
      shape_drawn_ = false;
      fresh_ = e.subject;
      break;
    case Kind::allocation_failed:
      line("  no memory for a new node: the tree is unchanged");
      break;
    case Kind::rotated_left:
    case Kind::rotated_right: {
      const bool left = e.kind == Kind::rotated_left;
      line(std::string("  ") + (left ? "rotate_left(" : "rotate_right(") + value_of(e.subject) +
           "): its " + (left ? "right" : "left") + " child " + value_of(e.other) +
           " takes its place");
      rotated_.push_back(e.subject);
      rotated_.push_back(e.other);
      // The parent's link still leads to the old subtree root; drawn through.
      shape_drawn_ = draw_now(e.subject, e.other);
      break;
    }
    case Kind::insert_imbalance: {
      const bool heavy_left = e.balance > 0;
      const char* side = heavy_left ? "left" : "right";
      const char* went = e.went_left ? "left" : "right";
      const bool single = e.went_left == heavy_left;
      line("  node " + value_of(e.subject) + " has balance_factor " + signed_text(e.balance) +
           " (" + heights_of(e.subject) + "); " + std::to_string(e.value) + " went " + went +
           " at its " + side + " child " + value_of(e.other) +
           (e.value == e.other->data ? " (equal values go left)" : "") + ": " + side + "-" + went +
           " case, " + (single ? "single" : "double") + " rotation");
      unbalanced_ = e.subject;
      draw_now(nullptr, nullptr);
      break;
    }
    case Kind::delete_imbalance: {
      const bool heavy_left = e.balance > 0;
      const char* side = heavy_left ? "left" : "right";
      const bool single = heavy_left ? e.child_balance >= 0 : e.child_balance <= 0;
      const char* other_side = single ? side : (heavy_left ? "right" : "left");
      line("  node " + value_of(e.subject) + " has balance_factor " + signed_text(e.balance) +
           " (" + heights_of(e.subject) + "); its " + side + " child " + value_of(e.other) +
           " has balance_factor " + signed_text(e.child_balance) + ": " + side + "-" + other_side +
           " case, " + (single ? "single" : "double") + " rotation");
      unbalanced_ = e.subject;
      shape_drawn_ = false;
      draw_now(nullptr, nullptr);
      break;
    }
    case Kind::successor_copied:
      fresh_ = e.subject;
      line("  node " + std::to_string(e.value) +
           " has a right child: it takes its in-order successor's value " + value_of(e.other) +
           ", and " + value_of(e.other) + " is deleted from its right subtree");
      break;
    case Kind::unlinked:
      --node_count_;
      changed_ = true;
      shape_drawn_ = false;
      line("  node " + std::to_string(e.value) +
           " has no right child: it is unlinked, and its left subtree (" +
           (e.other != nullptr ? "rooted at " + value_of(e.other) : std::string("empty")) +
           ") takes its place");
      break;
  }
}

std::string Trace::drawing(const Picture& picture) {
  if (node_count_ > kMaxDrawnNodes) {
    const node* root = picture.root;
    std::string summary = "tree: " + std::to_string(node_count_) + " values, height " +
                          std::to_string(root != nullptr ? root->ht : 0);
    return format_ == TraceFormat::dot ? "// " + summary + "\n" : summary + "\n";
  }
  if (format_ == TraceFormat::dot) return draw_dot(picture, "step " + std::to_string(++drawings_));
  std::string text = draw_top_down(picture, width_);
  // A blank line ends the block, so that one drawing stands apart from the next.
  return (text.empty() ? draw_sideways(picture) : text) + "\n";
}

bool Trace::draw_now(const node* replaced, const node* replacement) {
  if (node_count_ > kMaxDrawnNodes) return false;  // the summary at the end says enough
  Picture picture;
  picture.root = root_;
  picture.replaced = replaced;
  picture.replacement = replacement;
  picture.fresh = fresh_;
  picture.unbalanced = unbalanced_;
  picture.rotated = rotated_;
  block_ += drawing(picture);
  return true;
}

void Trace::after_action(const MenuPass& pass, const node* root, void* self) {
  Trace& t = *static_cast<Trace*>(self);
  if (!t.active()) return;
  try {
    const int32_t choice = pass.choice_read ? pass.choice : 0;
    Picture picture;
    picture.root = root;
    if (t.changed_ && !t.shape_drawn_) {
      picture.fresh = t.fresh_;
      picture.rotated = t.rotated_;
      t.block_ += t.drawing(picture);
    } else if (choice >= 4 && choice <= 6) {
      t.block_ += t.drawing(picture);
    }
    t.send_block();
  } catch (const std::bad_alloc&) {
    t.out_of_memory();
  }
}

void Trace::send_block() {
  if (block_.empty()) return;
  Console& io = console();
  io.flush();  // what the dialogue wrote comes first
  if (!legend_sent_) {
    legend_sent_ = true;
    std::string legend = std::string(kLegend) + "\n";
    if (format_ == TraceFormat::dot) {  // every line a comment
      for (size_t at = 0; at < legend.size(); at = legend.find('\n', at) + 1)
        legend.insert(at, "// ");
    } else {
      legend += "\n";
    }
    block_.insert(0, legend);
  }
  if (shares_terminal_ && !io.at_line_start()) block_.insert(0, 1, '\n');
  stream_.write(block_);
  block_.clear();
}

size_t trace_width(const char* columns, int fd) {
  if (columns != nullptr) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(columns, &end, 10);
    if (end != columns && *end == '\0' && errno == 0 && n > 0) return static_cast<size_t>(n);
  }
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}
