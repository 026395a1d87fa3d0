// The trace: while the dialogue runs unchanged on standard output, a
// narration of what the tree code did, and a drawing of the tree, go to
// standard error (or another descriptor), one block per pass.
//
// Each block starts on a line of its own and comes after everything the
// dialogue wrote before it, so the two streams read in order on a shared
// terminal.
//
// The trace never ends or changes the dialogue: its stream's failures stop
// it (see trace_stream.h), and when memory runs out it says so once, in a
// line that needs no memory, and stops; nothing it does throws.
#ifndef TRACE_H_
#define TRACE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "menu_loop.h"
#include "trace_stream.h"
#include "tree_drawing.h"
#include "tree_events.h"

enum class TraceFormat {
  text,  // narration, and drawings as text
  dot,   // narration as "//" comments, drawings as Graphviz digraphs
};

class Trace {
 public:
  // Trees with more nodes are summed up in one line instead of drawn.
  static constexpr size_t kMaxDrawnNodes = 2000;

  // A trace written to `fd`, with drawings at most `width` columns wide.
  Trace(TraceFormat format, size_t width, int fd);
  // The line the trace starts with: how to read its drawings.
  static constexpr char kLegend[] =
      "legend: each node is drawn as value[bf]; its balance factor is\n"
      "  bf = height(left subtree) - height(right subtree), a height counting levels\n"
      "  (0 when empty): + leans left, - leans right; +2 or -2 calls for a rotation;\n"
      "  *5[0] marks the new leaf (or the node that took its successor's value),\n"
      "  !5[+2] the node out of balance";
  // The line the trace ends with when memory runs out.
  static constexpr char kOutOfMemory[] =
      "(the trace stops here: no memory is left for it; the dialogue goes on)\n";
  // A trace appended to `*sink`; `shares_terminal` says whether it reads as
  // one stream with the console's output, as standard error on a terminal does.
  Trace(TraceFormat format, size_t width, std::string* sink, bool shares_terminal);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Returns the hooks that let the trace watch menu_loop. Requires the tree
  // to be empty when the dialogue starts, and this trace to be the only one.
  MenuHooks hooks();

 private:
  static void before_action(const MenuPass& pass, const node* root, void* self);
  static void after_action(const MenuPass& pass, const node* root, void* self);
  static void on_tree_event(const TreeEvent& event);

  void begin_pass(const MenuPass& pass, const node* root);
  void narrate(const TreeEvent& event);
  void line(const std::string& text);
  std::string drawing(const Picture& picture);
  // Adds a drawing of the tree as it stands in the middle of the operation.
  // Returns false when the tree is too large to draw.
  bool draw_now(const node* replaced, const node* replacement);
  void send_block();
  // Stops the trace for lack of memory, saying so once.
  void out_of_memory() noexcept;
  bool active() const { return !stopped_ && stream_.working(); }

  TraceFormat format_;
  size_t width_;
  TraceStream stream_;
  bool shares_terminal_ = false;
  bool stopped_ = false;  // memory ran out

  size_t node_count_ = 0;  // kept from the events, so no pass walks the tree
  int drawings_ = 0;
  bool changed_ = false;      // this pass changed the tree
  bool shape_drawn_ = false;  // the last drawing shows the tree's final shape
  bool legend_sent_ = false;
  const node* root_ = nullptr;        // the root when the pass began
  const node* fresh_ = nullptr;       // the new leaf, or the node that took a value
  const node* unbalanced_ = nullptr;  // the node being repaired
  std::vector<const node*> rotated_;
  std::string block_;
};

// Returns the columns a drawing may take: `columns` (the COLUMNS variable, or
// nullptr) when it holds a positive number, else the width of the terminal on
// `fd`, else 80.
size_t trace_width(const char* columns, int fd);

#endif  // TRACE_H_
