// The trace: while the dialogue runs unchanged on standard output, a
// narration of what the tree code did, and pictures of the tree, go to
// standard error (or another descriptor), one block per pass. It is meant to
// be read as a lesson: every rebalancing is drawn as it happens (the tree out
// of balance, after each rotation, after the repair), the path is told
// comparison by comparison, and the drawings mark the nodes that matter.
//
// Each block starts on a line of its own and comes after everything the
// dialogue wrote before it, so the two streams read in order on a shared
// terminal.
//
// The trace is the lesson's step recorder: it gathers each step's facts
// from the tree's events (and its tree, measured once: step_tree.h), has
// the sentences said by narration.h, and gives every step to its views
// (lesson_step.h), making of the steps what they say they need.
//
// The trace never ends or changes the dialogue: its stream's failures stop
// it (see trace_stream.h), and when memory runs out it says so once, in a
// line that needs no memory, and stops; nothing it does throws.
#ifndef TRACE_H_
#define TRACE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "avl_tree.h"
#include "lesson_step.h"
#include "menu_loop.h"
#include "narration.h"
#include "node_ids.h"
#include "picture.h"
#include "step_tree.h"
#include "trace_format.h"
#include "tree_events.h"

class LessonNotes;
class StreamView;

class Trace {
 public:
  // Trees with more nodes are summed up in one line instead of drawn.
  static constexpr size_t kMaxDrawnNodes = 2000;
  // A traversal of at most this many values is said value by value.
  static constexpr size_t kMaxListedVisits = 127;

  // Returns the legend (kLegend, wrapped to the width) as the trace starts
  // with it, `width` columns wide.
  static std::string legend(TraceFormat format, size_t width);
  // The line the trace ends with when memory runs out.
  static constexpr char kOutOfMemory[] =
      "(the trace stops here: no memory is left for it; the dialogue goes on)\n";
  // The line said instead when only the picture files and the page are made.
  static constexpr char kPicturesOutOfMemory[] =
      "avl: the pictures stop here: no memory is left for them; the dialogue goes on\n";

  // A trace written to `fd`. Its width is `width` columns, or, when `width`
  // is 0, that of COLUMNS or the terminal on `fd`, read again for every block.
  Trace(TraceFormat format, size_t width, int fd);
  // A trace appended to `*sink`; `shares_terminal` says whether it reads as
  // one stream with the console's output, as standard error on a terminal does.
  Trace(TraceFormat format, size_t width, std::string* sink, bool shares_terminal);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Returns false when there was no memory even for the trace's stream: the
  // trace then does nothing at all.
  bool ready() const { return stream_ != nullptr; }

  // Colours the marks of the text drawings.
  void set_colour(bool on);
  // Also shows every step in `*view` (the picture files, the page, the
  // player), which must outlive the trace; views are given each step after
  // the trace's own stream, in the order added.
  void add_view(LessonView* view) {
    views_.push_back(view);
    needs_ |= view->needs();
  }
  // Returns the trace's own stream, for a view that writes on the same
  // terminal (the quiz); nullptr when not ready().
  StreamView* stream() { return stream_.get(); }
  // Writes nothing to its stream, only the picture files and the page.
  void set_files_only(bool on);
  // Gives each step its teacher's notes from `*notes`, which must outlive
  // the trace.
  void set_notes(LessonNotes* notes) { notes_ = notes; }

  // Returns the hooks that let the trace watch menu_loop and the tree's
  // operations. Requires the tree to be empty when the dialogue starts.
  MenuHooks hooks();

 private:
  static void before_action(const MenuPass& pass, const node* root, void* self);
  static void after_action(const MenuPass& pass, const node* root, void* self);
  static void on_tree_event(const TreeEvent& event, void* self);
  // Gives the memory the trace `self` can do without back to the system,
  // when the tree's nodes find none; returns true when it gave back any.
  static bool give_back_memory(void* self) noexcept;

  void begin_pass(const MenuPass& pass, const node* root);
  void end_pass(const MenuPass& pass, const node* root);
  void narrate(const TreeEvent& event);
  // Says the way the pass's operation went, which `descent` tells.
  void narrate_descent(const TreeEvent& descent);
  // Says a traversal's visits, all told.
  void narrate_visits();
  void narrate_rotation(const TreeEvent& rotation);
  void narrate_insert_imbalance(const TreeEvent& imbalance);
  void narrate_delete_imbalance(const TreeEvent& imbalance);
  void narrate_successor_copied(const TreeEvent& copy);
  void narrate_unlinked(const TreeEvent& unlinked);
  void line(const std::string& text);
  // Returns how `n` is named: its value, with its place when another node
  // holds the same value ("35 (the left child of 50)").
  std::string name(const node* n) const;
  // Returns where the subject of an `unlinked` or `successor_copied` event
  // is: "the root", "the left child of 50".
  std::string place_of(const TreeEvent& e) const;
  // Returns how the subject of `e` is named; after a successor's value was
  // taken, says first why the deletion reached another node holding that
  // value when it is not the successor's own.
  std::string reached_after_copy(const TreeEvent& e);
  // A picture of the tree and, unless it is too large to draw, the step's
  // tree measured from it, its equal values not numbered yet: made before
  // the sentences that read its heights and factors are said.
  struct Shown {
    Picture picture;
    bool measured = false;  // `tree` holds the picture's tree
    StepTree tree;
    std::vector<const node*> nodes;  // the live node of each of the tree's nodes
    std::vector<int> unbalanced;     // the places of its nodes at +2 or -2
    // Returns the place in `tree` of `n` when it is at +2 or -2, else -1.
    int unbalanced_place(const node* n) const;
  };
  // Returns `picture`, with the pass's path, and its tree measured.
  Shown shown_of(Picture picture);
  // Returns the tree as it stands in the middle of the operation, measured.
  Shown shown_now(const node* replaced, const node* replacement);
  // Returns the nodes above `lowest` on the path that are out of balance in
  // `shown`, the nearest to it first.
  std::vector<const node*> unbalanced_above(const Shown& shown, const node* lowest) const;
  // Returns `nodes`, each out of balance in `shown`, with its factor there.
  std::vector<NamedFactor> with_factors(const Shown& shown,
                                        const std::vector<const node*>& nodes) const;
  // Tells of the nodes at +2 or -2 in `shown` that nothing said yet.
  void tell_unbalanced(const Shown& shown);
  // Returns what the pass typed, and what the dialogue wrote in answer.
  PassExchange exchange_of(const MenuPass& pass) const;
  // Returns true when a view wants to hear of steps before they are told.
  bool wants_coming() const;
  // Sets what `*step`, of `kind`, takes from the pass under way.
  void fill_from_pass(StepKind kind, LessonStep* step);
  // Returns a step of `kind` for the pass under way, before its picture.
  LessonStep coming_step(StepKind kind);
  // Returns the tree as it stands, with the pass's fresh nodes and path.
  Picture tree_now() const;
  // The facts of the step under way, as the tree's events tell them.
  struct Pending {
    const node* unbalanced = nullptr;
    int32_t balance = 0;
    RotationCase rotation_case = RotationCase::left_left;
    const node* pivot = nullptr;
    const node* raised = nullptr;
    bool rotated_left = false;
    std::vector<const node*> took_value;
    std::vector<const node*> removed;  // gone since the step before: their ids are forgotten
  };
  // The nodes a step announced as coming names.
  struct ComingNodes {
    const node* unbalanced = nullptr;
    const node* heavy_child = nullptr;
    std::vector<const node*> also_unbalanced;
    const node* successor = nullptr;
    std::vector<const node*> took_value;
  };
  // Returns `n` as a step's fact, not named for nullptr; with its id when
  // `with_id`.
  NodeFact fact(const node* n, bool with_id);
  // Tells the views that want it of `step`, which is coming, with `*picture`
  // as its tree when given, and `nodes` as its facts.
  void announce(LessonStep step, const Picture* picture, const ComingNodes& nodes);
  // Takes the node out of balance of `imbalance` as the step's fact, and
  // announces it with its repair and `above`, the nodes above it out of
  // balance too.
  void note_imbalance(const TreeEvent& imbalance, const std::vector<const node*>& above);
  // Adds a step of `kind` with the tree `shown`, `what` naming it for its
  // file.
  void draw(Shown shown, StepKind kind, const std::string& what);
  // Draws the tree as it stands in the middle of the operation; returns
  // false when it is too large to draw.
  bool draw_now(const node* replaced, const node* replacement, StepKind kind,
                const std::string& what);
  // Tells of the nodes `shown` finds out of balance that nothing said yet,
  // and draws it; returns false when it is too large to draw.
  bool draw_shown(Shown shown, StepKind kind, const std::string& what);
  void send_block();
  // Numbers the nodes of `picture` that share their value and have no tag yet.
  void tag_equal_values(const Picture& picture);
  // Gives `step` to every view that still works; says, once, why one stops.
  void show(const LessonStep& step);
  // Says why `view` stopped, as it tells it.
  void say_failure(const LessonView& view);
  // Returns the kind of the step that shows the shape an operation left:
  // after its repairs, after a deletion that needed none, or the new leaf.
  StepKind final_kind() const;
  // Does `work` while the trace is active; when memory runs out there, stops
  // the trace instead of letting the failure reach the dialogue.
  template <typename Work>
  void guarded(Work work) noexcept;
  // Stops the trace for lack of memory, saying so once.
  void out_of_memory() noexcept;
  bool views_working() const {
    for (const LessonView* view : views_) {
      if (view->working()) return true;
    }
    return false;
  }
  bool active() const;

  TreeObserver observer_{on_tree_event, this};

  // The views: the trace's own stream, and those added (the page, the
  // picture files, the quiz, the player), each given every step; the stream
  // first. The stream is taken with malloc: see ready().
  struct DestroyAndFree {
    void operator()(StreamView* view) const;
  };
  std::unique_ptr<StreamView, DestroyAndFree> stream_;
  std::vector<LessonView*> views_;
  StepNeeds needs_;  // what the stream and the views need of the steps
  // The room of the last drawn step's tree, which the next one takes: a
  // step's tree taken and given back every step would move the heap's top.
  std::vector<StepNode> spare_tree_;
  std::vector<const node*> spare_shown_;
  bool files_only_ = false;
  LessonNotes* notes_ = nullptr;

  // The run so far.
  bool stopped_ = false;  // memory ran out
  int pictures_ = 0;
  int passes_ = 0;
  size_t node_count_ = 0;  // kept from the events, so no pass walks the tree
  // The numbers that tell equal values apart in pictures, kept per node for
  // the whole lesson while the tree is small enough to draw.
  std::unordered_map<const node*, int> tags_;
  std::unordered_map<int32_t, int> last_tag_;
  NodeIds ids_;  // every view's ids of the nodes

  // The pass under way.
  bool changed_ = false;                      // the pass changed the tree
  bool shape_drawn_ = false;                  // the last picture shows the final shape
  bool descended_ = false;                    // the way of the operation was told
  uint64_t said_mark_ = 0;                    // the dialogue's output before the action
  const node* top_ = nullptr;                 // the root as it stands, rotations included
  std::vector<const node*> fresh_;            // the new leaf, or the nodes that took a value
  const node* sought_ = nullptr;              // the node found by a search, or to delete
  const node* successor_ = nullptr;           // the successor whose value was just taken
  const node* took_value_ = nullptr;          // the node that took it
  std::vector<const node*> told_unbalanced_;  // nodes at +2 or -2 already told of
  MenuChoice choice_ = MenuChoice::none;
  int32_t value_ = 0;                // the pass's value, for a choice that takes one
  Pending facts_;                    // the facts of the step under way
  std::vector<const node*> visits_;  // a traversal's, in its order
  std::string operation_;            // "insert 30", "search 5", "inorder", ...
  std::vector<const node*> path_;
  std::vector<const node*> rotated_;
  std::vector<std::string> caption_;  // the narration since the last picture
};

#endif  // TRACE_H_
