// The lesson as steps, and the views that show them.
//
// The trace turns what the tree does into steps: each is one picture of the
// tree (`tree`, a value: every node's height, balance factor and mark worked
// out once, when the step is made), the narration since the picture before,
// and the facts the tree decided there (the node out of balance and its
// repair, the rotation, the successor). Every output is a view: each is given
// the same steps, in order, and draws the step's tree and takes the facts
// and the narration from the step, working out none of them again.
#ifndef LESSON_STEP_H_
#define LESSON_STEP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "menu_choice.h"
#include "step_tree.h"
#include "tree_events.h"

// Captions of pictures made to be read on their own (files, slides, JSON)
// are wrapped to this many columns.
constexpr size_t kCaptionWidth = 72;

// The paragraphs that tell how to read the pictures: the trace's legend,
// and the picture files' first one.
constexpr const char* kLegend[] = {
    "legend: each node is drawn as value[bf]; its balance factor is bf = height(left subtree) "
    "- height(right subtree), a height counting levels (0 when empty): + leans left, - leans "
    "right; +2 or -2 calls for a rotation.",
    "  Marks: *5[0] the new leaf (or the node that took its successor's value), !5[+2] the "
    "node out of balance, ^5[0] a node whose parent a rotation changed, =5[0] the node holding the "
    "value "
    "sought, >5[0] another node on the operation's path; in a traversal, 3:5[0] is the third "
    "node visited."};

// Said after the legend when each node's height is drawn too (--show=height).
constexpr const char kHeightLegend[] =
    "  Heights: 5[+1,h3] has height 3, the levels of its subtree (a leaf has height 1, an "
    "empty subtree 0).";

enum class StepKind {
  path,        // the way to a new leaf, or to the node a deletion removes
  unbalanced,  // a node out of balance, before its repair
  rotation,    // after one rotation
  repair,      // the shape after the repairs of an operation
  removal,     // the shape after a deletion that needed no repair
  search,      // a search's way, or a deletion's that found nothing
  traversal,   // the nodes numbered in the order visited
  words,       // what a pass said without a picture (an invalid choice, say)
};

// Returns the kind's name in the JSON lines: "path", "unbalanced", ...
const char* step_kind_name(StepKind kind);

// A node the step's facts name, as a value: the lesson's id of the node
// (see node_ids.h) and the value it holds at the step.
struct NodeFact {
  bool named = false;  // the step names a node here
  int id = 0;          // 0 in a step announced as coming without a tree of its own
  int32_t value = 0;
};

struct LessonStep {
  int number = 0;         // 1 for the first picture of the run
  int pass = 0;           // the menu pass it belongs to, 1 for the first
  std::string operation;  // "insert 30", "inorder"
  MenuChoice choice = MenuChoice::none;
  bool has_value = false;  // an insert, delete or search, with `value`
  int32_t value = 0;
  StepKind kind = StepKind::path;
  std::string what;                    // names the picture in a file: "unbalanced-50", ""
  std::vector<std::string> narration;  // the sentences since the step before
  std::vector<std::string> caption;    // a title, then the narration wrapped to kCaptionWidth
  // The tree as the step shows it, when `drawn`; else the tree is too large
  // to draw, and `summary` says what it holds ("tree: 2001 values, height
  // 11"). Made once, by the trace, for every view.
  bool drawn = false;
  StepTree tree;
  std::string summary;
  size_t node_count = 0;

  // The facts, where the step has them.
  NodeFact unbalanced;  // unbalanced: the node, its factor and its repair
  int32_t balance = 0;
  RotationCase rotation_case = RotationCase::left_left;
  NodeFact pivot;  // rotation: the node turned, and the one now above it
  NodeFact raised;
  bool rotated_left = false;
  // For a step announced as coming (see LessonView::coming()): the heavy
  // child of the node out of balance, and where the new value went at it
  // after an insertion or its balance factor after a deletion; the nodes
  // above at +2 or -2 too; the successor whose value a node takes, and that
  // node's name as the narration gives it.
  NodeFact heavy_child;
  bool after_insertion = false;
  bool went_left = false;
  int32_t child_balance = 0;
  std::vector<NodeFact> also_unbalanced;
  NodeFact successor;
  std::string taker_name;
  std::vector<NodeFact> took_value;  // nodes that took a successor's value
  // A search's step (a search, or a deletion that found nothing): the node
  // holding the value sought; not named when none does.
  NodeFact found;
  // The teacher's note for the step (see lesson_notes.h), or "".
  std::string note;
  // The ids of the nodes gone since the step before, which are never given
  // again.
  std::vector<int> removed_ids;
};

// A menu pass's exchange with the dialogue, as the views are given it once
// the pass is over: what was typed, as the dialogue read it, and what the
// dialogue wrote in answer (the traversal, "found" or not, the allocation
// message), at most kAnswerBytes of it.
struct PassExchange {
  static constexpr size_t kAnswerBytes = 600;
  int pass = 0;
  std::string typed;      // "1 30", "4", or as typed where unreadable: "+", "1 99999999999"
  std::string unread;     // how an unreadable answer read: "not a number", "out of range"
  std::string operation;  // "insert 30", "inorder", or "" when none was carried out
  std::string answer;
  bool answer_cut = false;  // the answer goes on past what `answer` holds
};

// What a view needs the trace to make of the steps beyond what every step
// carries, so that the trace asks no view what it is: each view says, and
// the trace makes what any of its views needs (lesson_views.h gathers them).
struct StepNeeds {
  // The steps of passes that drew nothing (StepKind::words): their
  // narration and notes.
  bool words = false;
  // The numbers of equal values ("35 #2") kept by node for the whole
  // lesson; else each step's tree numbers them anew, in pre-order.
  bool lasting_tags = false;
  // The nodes' ids kept through a tree too large to draw; else ids start
  // anew after one.
  bool lasting_ids = false;

  StepNeeds& operator|=(const StepNeeds& other) {
    words = words || other.words;
    lasting_tags = lasting_tags || other.lasting_tags;
    lasting_ids = lasting_ids || other.lasting_ids;
    return *this;
  }
};

class LessonView {
 public:
  virtual ~LessonView() = default;
  // Returns what it needs of the steps; asked once, when it is added.
  virtual StepNeeds needs() const { return {}; }
  // Returns true while it takes steps.
  virtual bool working() const = 0;
  // Shows `step`. Returns false when the view stopped there; failure() then
  // says why, as one line. Throws std::bad_alloc when memory runs out, which
  // stops the whole lesson (out_of_memory()).
  virtual bool show(const LessonStep& step) = 0;
  virtual std::string failure() const = 0;
  // Returns true while it wants to hear of steps before they are told.
  virtual bool wants_coming() const { return false; }
  // A step whose facts the tree has just decided, before its narration is
  // said or its picture shown: what a learner can be asked to predict. Its
  // tree, when `drawn`, is the tree as it stands (its facts then name their
  // nodes by id, else by value alone); `took_value` names the node that is
  // about to take `successor`'s value.
  virtual void coming(const LessonStep& step) { (void)step; }
  // A sentence of the narration, as it is said, before the step it belongs to.
  virtual void said(const std::string& sentence) { (void)sentence; }
  // The menu pass is over; `exchange` is what it typed and what it answered.
  virtual void pass_done(const PassExchange& exchange) { (void)exchange; }
  // Memory ran out: the view ends what it can, as it can without memory.
  virtual void out_of_memory() noexcept {}
};

#endif  // LESSON_STEP_H_
