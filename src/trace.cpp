#include "trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>

#include "console.h"
#include "diagnostics.h"
#include "free_heap.h"
#include "lesson_notes.h"
#include "memory_failure.h"
#include "narration.h"
#include "node_pool.h"
#include "shell_quote.h"
#include "step_tree.h"
#include "stream_view.h"
#include "trace_terminal.h"
#include "trace_words.h"
#include "tree_drawing.h"

namespace {

// Returns the levels of the subtree under `child` by the tree code's own
// stored height, which it keeps fresh at the children of a node it finds
// out of balance (a tree too large to draw has no step's tree to read them
// from), and at the root once an operation is over.
int32_t stored_levels(const node* child) { return child != nullptr ? child->ht + 1 : 0; }

// Returns the values of `nodes`, in order.
std::vector<int32_t> values_of(const std::vector<const node*>& nodes) {
  std::vector<int32_t> values;
  values.reserve(nodes.size());
  for (const node* n : nodes) values.push_back(n->data);
  return values;
}

// Returns the parent of `target`, which holds `value`, under `n`, or
// nullptr; counts the nodes holding `value` into `*copies`. Only the paths
// to the nodes holding `value` are walked: the order puts them to the right
// of a smaller value and to the left of a greater one, and only a node
// holding `value` itself may have them on both sides.
const node* parent_and_copies(const node* n, const node* target, int32_t value, int* copies) {
  if (n == nullptr) return nullptr;
  if (n->data != value) {
    const node* const child = n->data < value ? n->right : n->left;
    const node* const below = parent_and_copies(child, target, value, copies);
    return child == target ? n : below;
  }
  ++*copies;
  const node* found = n->left == target || n->right == target ? n : nullptr;
  const node* below_left = parent_and_copies(n->left, target, value, copies);
  const node* below_right = parent_and_copies(n->right, target, value, copies);
  return found != nullptr ? found : below_left != nullptr ? below_left : below_right;
}

}  // namespace

int Trace::Shown::unbalanced_place(const node* n) const {
  for (const int place : unbalanced) {
    if (nodes[static_cast<size_t>(place)] == n) return place;
  }
  return -1;
}

namespace {

// Makes a StreamView in memory taken with malloc, which fails by returning
// nullptr rather than by throwing where memory is shortest.
template <typename... Arguments>
StreamView* made_stream(Arguments... arguments) {
  void* const room = std::malloc(sizeof(StreamView));
  return room != nullptr ? new (room) StreamView(arguments...) : nullptr;
}

}  // namespace

void Trace::DestroyAndFree::operator()(StreamView* view) const {
  view->~StreamView();
  std::free(view);
}

Trace::Trace(TraceFormat format, size_t width, int fd) : stream_(made_stream(format, width, fd)) {
  if (stream_ != nullptr) needs_ = stream_->needs();
  node_pool().set_memory_pressure(give_back_memory, this);
}

Trace::Trace(TraceFormat format, size_t width, std::string* sink, bool shares_terminal)
    : stream_(made_stream(format, width, sink, shares_terminal)) {
  if (stream_ != nullptr) needs_ = stream_->needs();
  node_pool().set_memory_pressure(give_back_memory, this);
}

Trace::~Trace() { node_pool().set_memory_pressure(nullptr, nullptr); }

void Trace::set_colour(bool on) {
  if (stream_ != nullptr) stream_->set_colour(on);
}

void Trace::set_files_only(bool on) {
  files_only_ = on;
  if (stream_ != nullptr) stream_->set_quiet(on);
}

bool Trace::active() const {
  return !stopped_ && stream_ != nullptr && (stream_->stream_working() || views_working());
}

bool Trace::give_back_memory(void* self) noexcept {
  bool gave_back = false;
  {
    Trace& t = *static_cast<Trace*>(self);
    const size_t held = t.operation_.capacity() + t.caption_.capacity() + t.path_.capacity() +
                        t.rotated_.capacity();
    // The room kept for the next step's tree goes first: it is only kept.
    gave_back = t.spare_tree_.capacity() + t.spare_shown_.capacity() > 0;
    std::vector<StepNode>().swap(t.spare_tree_);
    std::vector<const node*>().swap(t.spare_shown_);
    if (t.stream_ != nullptr) gave_back = t.stream_->give_back() || gave_back;
    // Copied anew, each lands low in the heap, so that its old place can go
    // back with the free top of the heap. Where memory runs out, each keeps
    // what it held; what was copied anew stays so.
    ran_to_end([&] {
      std::string(t.operation_).swap(t.operation_);
      std::vector<std::string>(t.caption_).swap(t.caption_);
      std::vector<const node*>(t.path_).swap(t.path_);
      std::vector<const node*>(t.rotated_).swap(t.rotated_);
    });
    gave_back = gave_back || held != t.operation_.capacity() + t.caption_.capacity() +
                                         t.path_.capacity() + t.rotated_.capacity();
  }
  // The heap's free top goes back to the system, which free() alone may keep.
  gave_back = return_free_heap() || gave_back;
  return gave_back;
}

void Trace::out_of_memory() noexcept {
  if (stopped_) return;
  stopped_ = true;
  observer_.on_event = nullptr;  // the tree runs on untraced
  stream_->forget();
  std::vector<const node*>().swap(rotated_);
  std::vector<const node*>().swap(path_);
  std::vector<std::string>().swap(caption_);
  std::vector<StepNode>().swap(spare_tree_);
  std::vector<const node*>().swap(spare_shown_);
  for (LessonView* view : views_) view->out_of_memory();
  if (!files_only_) {
    stream_->say_out_of_memory(kOutOfMemory);
  } else if (!views_.empty()) {
    stream_->say_now(kPicturesOutOfMemory);
  }
}

MenuHooks Trace::hooks() {
  MenuHooks hooks;
  hooks.before_action = before_action;
  hooks.after_action = after_action;
  hooks.context = this;
  hooks.tree = &observer_;
  return hooks;
}

void Trace::line(const std::string& text) {
  caption_.push_back(text);
  stream_->said(text);
}

std::string Trace::name(const node* n) const {
  if (node_count_ > kMaxDrawnNodes) return named_with_place(n->data, "");  // no walk over it
  int copies = 0;
  const node* parent = parent_and_copies(top_, n, n->data, &copies);
  if (copies < 2) return named_with_place(n->data, "");
  return named_with_place(n->data,
                          place_named(parent == nullptr, parent != nullptr && parent->left == n,
                                      parent == top_      ? "the root"
                                      : parent != nullptr ? std::to_string(parent->data)
                                                          : ""));
}

std::string Trace::place_of(const TreeEvent& e) const {
  const node* parent = e.parent;
  return place_named(parent == nullptr, e.went_left,
                     parent == took_value_ ? "the node that took its value"
                     : parent == top_      ? "the root"
                     : parent != nullptr   ? std::to_string(parent->data)
                                           : "");
}

std::string Trace::reached_after_copy(const TreeEvent& e) {
  if (successor_ == nullptr) return "node " + name(e.subject);
  if (e.subject == successor_) {
    // Its parent is named by what it did rather than by the value the two
    // now share.
    return successor_own_node(e.subject->data, e.parent == took_value_ ? "" : place_of(e));
  }
  // Another node holding the successor's value lies above the successor's own
  // node on the way down, and the deletion, going by value, stops there.
  line(stops_above_successor_sentence(e.subject->data));
  return "node " + named_with_place(e.subject->data, place_of(e));
}

std::vector<const node*> Trace::unbalanced_above(const Shown& shown, const node* lowest) const {
  std::vector<const node*> found;
  for (const node* n : path_) {
    if (n == lowest) break;
    if (shown.unbalanced_place(n) >= 0) found.insert(found.begin(), n);
  }
  return found;
}

std::vector<NamedFactor> Trace::with_factors(const Shown& shown,
                                             const std::vector<const node*>& nodes) const {
  std::vector<NamedFactor> named;
  for (const node* n : nodes) {
    const StepNode& drawn = shown.tree.nodes[static_cast<size_t>(shown.unbalanced_place(n))];
    named.push_back({n->data, drawn.balance});
  }
  return named;
}

template <typename Work>
void Trace::guarded(Work work) noexcept {
  if (!active()) return;
  if (!ran_to_end(work)) out_of_memory();
}

void Trace::before_action(const MenuPass& pass, const node* root, void* self) {
  Trace& t = *static_cast<Trace*>(self);
  t.guarded([&] { t.begin_pass(pass, root); });
}

void Trace::begin_pass(const MenuPass& pass, const node* root) {
  stream_->pass_begins();
  said_mark_ = console().written();
  caption_.clear();
  rotated_.clear();
  path_.clear();
  changed_ = false;
  shape_drawn_ = false;
  top_ = root;
  fresh_.clear();
  ++passes_;
  facts_ = Pending();
  value_ = pass.value_read ? pass.value : 0;
  sought_ = nullptr;
  successor_ = nullptr;
  took_value_ = nullptr;
  told_unbalanced_.clear();
  choice_ = pass.chosen();
  descended_ = false;
  visits_.clear();
  operation_.clear();
  if (!pass.choice_read) {
    line(unreadable_choice_sentence(pass.choice_out_of_range,
                                    continue_clause(console().waiting(), false)));
    return;
  }
  const MenuChoice choice = pass.chosen();
  if (takes_value(choice)) {
    if (!pass.value_read) {
      line(unreadable_value_sentence(choice, pass.value_out_of_range,
                                     continue_clause(console().waiting(), false)));
      return;
    }
    operation_ = operation_named(choice, pass.value);
    // The way the operation goes is said once the tree has gone it.
  } else if (is_traversal(choice)) {
    operation_ = operation_named(choice, 0);
    line(traversal_sentence(choice));
    // The visits are said as the tree tells them.
  } else if (choice != MenuChoice::exit) {
    line(off_menu_sentence(pass.choice));
  }
}

void Trace::on_tree_event(const TreeEvent& event, void* self) {
  // Called from inside the tree's operations, which must not be unwound.
  Trace& t = *static_cast<Trace*>(self);
  t.guarded([&] { t.narrate(event); });
}

void Trace::narrate(const TreeEvent& e) {
  using Kind = TreeEvent::Kind;
  switch (e.kind) {
    case Kind::descended:
      if (descended_) {
        // A deletion's way on down for a successor's value.
        path_.insert(path_.end(), e.path, e.path + e.path_length);
      } else {
        descended_ = true;
        narrate_descent(e);
      }
      break;
    case Kind::visited:
      if (node_count_ <= kMaxDrawnNodes) visits_.push_back(e.subject);
      break;
    case Kind::visits_done:
      narrate_visits();
      break;
    case Kind::node_created:
      ++node_count_;
      changed_ = true;
      shape_drawn_ = false;
      fresh_.assign(1, e.subject);
      break;
    case Kind::allocation_failed:
      line(no_memory_sentence());
      break;
    case Kind::rotated_left:
    case Kind::rotated_right:
      narrate_rotation(e);
      break;
    case Kind::insert_imbalance:
      narrate_insert_imbalance(e);
      break;
    case Kind::delete_imbalance:
      narrate_delete_imbalance(e);
      break;
    case Kind::successor_copied:
      narrate_successor_copied(e);
      break;
    case Kind::unlinked:
      narrate_unlinked(e);
      break;
  }
}

void Trace::narrate_descent(const TreeEvent& e) {
  const bool found = e.subject != nullptr;
  path_.assign(e.path, e.path + e.path_length);
  line(descent_sentence(operation_, choice_, value_, values_of(path_), found,
                        continue_clause(console().waiting(), true)));
  sought_ = e.subject;
  // The tree as it was, with the node to delete and the way to it.
  if (found && choice_ == MenuChoice::remove) draw_now(nullptr, nullptr, StepKind::path, "found");
}

void Trace::narrate_visits() {
  if (wants_coming()) {
    Picture plain;
    plain.root = top_;
    plain.visits = visits_;
    announce(coming_step(StepKind::traversal), &plain, ComingNodes());
  }
  // What the dialogue prints, said after a question on it is asked.
  if (!visits_.empty() && visits_.size() <= kMaxListedVisits) {
    line(printed_sentence(values_of(visits_)));
  }
}

void Trace::narrate_rotation(const TreeEvent& e) {
  const bool left = e.kind == TreeEvent::Kind::rotated_left;
  const std::string rotation = left ? "rotate_left" : "rotate_right";
  line(rotation_sentence(left, e.subject->data, e.other->data));
  // Every node whose parent the rotation changed: the two turned, and the
  // inner child that passed from the raised node to the one turned.
  rotated_.push_back(e.subject);
  rotated_.push_back(e.other);
  if (const node* moved = left ? e.subject->right : e.subject->left) rotated_.push_back(moved);
  facts_.pivot = e.subject;
  facts_.raised = e.other;
  facts_.rotated_left = left;
  // The sentence itself tells the two nodes apart, so plain values do. The
  // parent's link still leads to the old subtree root; drawn through.
  shape_drawn_ = draw_now(e.subject, e.other, StepKind::rotation,
                          rotation + "-" + std::to_string(e.subject->data));
  if (top_ == e.subject) top_ = e.other;
}

void Trace::narrate_insert_imbalance(const TreeEvent& e) {
  // The step's tree first: the nodes above out of balance are read from it.
  Shown shown = shown_now(nullptr, nullptr);
  const std::vector<const node*> above = unbalanced_above(shown, e.subject);
  told_unbalanced_.insert(told_unbalanced_.end(), above.begin(), above.end());
  told_unbalanced_.push_back(e.subject);
  note_imbalance(e, above);
  line(insert_imbalance_sentence(name(e.subject), e.balance, stored_levels(e.subject->left),
                                 stored_levels(e.subject->right), e.value, e.went_left,
                                 name(e.other), e.value == e.other->data, e.rotation_case));
  if (!above.empty()) line(mended_above_sentence(with_factors(shown, above), e.subject->data));
  draw_shown(std::move(shown), StepKind::unbalanced,
             "unbalanced-" + std::to_string(e.subject->data));
}

void Trace::narrate_delete_imbalance(const TreeEvent& e) {
  told_unbalanced_.push_back(e.subject);
  Shown shown = shown_now(nullptr, nullptr);
  // Only a question names nodes above: the narration tells them as it meets them.
  note_imbalance(e,
                 wants_coming() ? unbalanced_above(shown, e.subject) : std::vector<const node*>());
  line(delete_imbalance_sentence(name(e.subject), e.balance, stored_levels(e.subject->left),
                                 stored_levels(e.subject->right), name(e.other), e.child_balance,
                                 e.rotation_case));
  shape_drawn_ = false;
  draw_shown(std::move(shown), StepKind::unbalanced,
             "unbalanced-" + std::to_string(e.subject->data));
}

void Trace::narrate_successor_copied(const TreeEvent& e) {
  if (wants_coming()) {
    // The tree as the copy before left it, when one came before.
    Picture now = tree_now();
    now.sought = e.subject;
    LessonStep coming = coming_step(StepKind::removal);
    coming.taker_name = name(e.subject);
    ComingNodes nodes;
    nodes.successor = e.other;
    nodes.took_value = {e.subject};
    announce(std::move(coming), took_value_ != nullptr ? &now : nullptr, nodes);
  }
  const std::string who = reached_after_copy(e);
  if (e.other->data != e.subject->data) {  // an equal successor changes nothing here
    tags_.erase(e.subject);
    fresh_.push_back(e.subject);
    facts_.took_value.push_back(e.subject);
  }
  std::vector<std::string> successor_path;
  for (size_t i = 0; i < e.path_length; ++i) successor_path.push_back(name(e.path[i]));
  line(successor_sentence(who, e.other->data, successor_path));
  successor_ = e.other;
  took_value_ = e.subject;
}

void Trace::narrate_unlinked(const TreeEvent& e) {
  --node_count_;
  changed_ = true;
  shape_drawn_ = false;
  const std::string who = reached_after_copy(e);
  line(unlinked_sentence(who, e.other != nullptr, e.other != nullptr ? e.other->data : 0));
  path_.erase(std::remove(path_.begin(), path_.end(), e.subject), path_.end());
  facts_.removed.push_back(e.subject);
  if (sought_ == e.subject) sought_ = nullptr;
  tags_.erase(e.subject);
}

void Trace::tag_equal_values(const Picture& picture) {
  std::unordered_map<int32_t, int> copies;
  std::vector<const node*> order;
  std::unordered_map<const node*, bool> met;
  const std::function<void(const node*)> walk = [&](const node* n) {
    if (n == nullptr || met[n]) return;
    met[n] = true;
    ++copies[n->data];
    order.push_back(n);
    walk(n->left);
    walk(n->right);
  };
  walk(picture.root);
  walk(picture.replacement);  // in the middle of a rotation, not yet linked from above
  for (const node* n : order) {
    if (copies[n->data] > 1 && tags_.count(n) == 0) tags_[n] = ++last_tag_[n->data];
  }
}

StepKind Trace::final_kind() const {
  if (!rotated_.empty()) return StepKind::repair;
  return choice_ == MenuChoice::remove ? StepKind::removal : StepKind::path;
}

Trace::Shown Trace::shown_of(Picture picture) {
  Shown shown;
  picture.path = path_;
  if (node_count_ <= kMaxDrawnNodes) {
    // In the room the last step's tree left (see draw()).
    shown.tree.nodes.swap(spare_tree_);
    shown.nodes.swap(spare_shown_);
    measure_step_tree(picture, &ids_, &shown.tree, &shown.nodes);
    shown.measured = true;
    for (size_t i = 0; i < shown.tree.nodes.size(); ++i) {
      if (shown.tree.nodes[i].has(StepNode::kUnbalanced)) {
        shown.unbalanced.push_back(static_cast<int>(i));
      }
    }
  }
  shown.picture = std::move(picture);
  return shown;
}

Trace::Shown Trace::shown_now(const node* replaced, const node* replacement) {
  Picture picture;
  picture.root = top_;
  picture.replaced = replaced;
  picture.replacement = replacement;
  picture.fresh = fresh_;
  picture.rotated = rotated_;
  picture.sought = sought_;
  return shown_of(std::move(picture));
}

void Trace::draw(Shown shown, StepKind kind, const std::string& what) {
  ++pictures_;
  // The step, as every view is given it.
  const Pending facts = std::move(facts_);
  facts_ = Pending();
  LessonStep step;
  step.number = pictures_;
  fill_from_pass(kind, &step);
  step.removed_ids = ids_.forget(facts.removed);
  // The facts' nodes by their ids: those of a drawn step are in its tree; a
  // tree too large to draw names them by id only for a view that follows
  // ids through it. Asked in this order, so that a node met first here gets
  // its id in the same order whatever the views.
  const bool with_ids = shown.measured || needs_.lasting_ids;
  step.unbalanced = fact(facts.unbalanced, with_ids);
  step.balance = facts.balance;
  step.rotation_case = facts.rotation_case;
  step.pivot = fact(facts.pivot, with_ids);
  step.raised = fact(facts.raised, with_ids);
  step.rotated_left = facts.rotated_left;
  for (const node* n : facts.took_value) step.took_value.push_back(fact(n, with_ids));
  step.what = what;
  if (step.kind == StepKind::search) step.found = fact(sought_, with_ids);
  step.summary = size_summary(node_count_, stored_levels(shown.picture.root));
  const std::string name = "step " + std::to_string(pictures_);
  step.caption = {name + (operation_.empty() ? "" : ": " + operation_)};
  if (notes_ != nullptr) step.note = notes_->take(passes_, pictures_);
  step.narration = std::move(caption_);
  caption_.clear();
  if (!shown.measured) {
    std::unordered_map<const node*, int>().swap(tags_);  // begun anew when small again
    // So are the ids, unless a view follows a node by its id for as long as
    // it is in the tree (the JSON records; the page starts its tree anew).
    if (!needs_.lasting_ids) ids_.forget_all();
    show(step);
    return;
  }
  // The caption, wrapped to fit a slide: the note first, then the narration.
  for (const std::string& note : note_lines(step.note)) {
    for (std::string& row : wrapped_lines("note: " + note, kCaptionWidth))
      step.caption.push_back(std::move(row));
  }
  for (const std::string& said : step.narration) {
    for (std::string& row : wrapped_lines(said, kCaptionWidth))
      step.caption.push_back(std::move(row));
  }
  // The numbers of equal values: kept from step to step when a view needs
  // them so.
  if (needs_.lasting_tags) tag_equal_values(shown.picture);
  number_equal_values(shown.nodes, needs_.lasting_tags ? &tags_ : nullptr, &shown.tree);
  step.tree = std::move(shown.tree);
  step.drawn = true;
  show(step);
  // The room is kept for the next step's tree.
  spare_tree_.swap(step.tree.nodes);
  spare_shown_.swap(shown.nodes);
}

bool Trace::draw_now(const node* replaced, const node* replacement, StepKind kind,
                     const std::string& what) {
  if (node_count_ > kMaxDrawnNodes) return false;  // the summary at the end says enough
  return draw_shown(shown_now(replaced, replacement), kind, what);
}

bool Trace::draw_shown(Shown shown, StepKind kind, const std::string& what) {
  if (!shown.measured) return false;  // the summary at the end says enough
  tell_unbalanced(shown);
  draw(std::move(shown), kind, what);
  return true;
}

void Trace::tell_unbalanced(const Shown& shown) {
  // Only nodes on the path, or moved by a rotation, can be out of balance in
  // the middle of an operation; each is read from the step's tree.
  std::vector<const node*> candidates = path_;
  candidates.insert(candidates.end(), rotated_.begin(), rotated_.end());
  for (const node* n : candidates) {
    if (std::find(told_unbalanced_.begin(), told_unbalanced_.end(), n) != told_unbalanced_.end()) {
      continue;
    }
    const int place = shown.unbalanced_place(n);
    if (place < 0) continue;
    const StepNode& drawn = shown.tree.nodes[static_cast<size_t>(place)];
    const int32_t left = shown.tree.levels_at(drawn.left);
    const int32_t right = shown.tree.levels_at(drawn.right);
    told_unbalanced_.push_back(n);
    const bool middle = std::find(rotated_.begin(), rotated_.end(), n) != rotated_.end();
    line(
        still_unbalanced_sentence(middle, middle ? std::to_string(n->data) : name(n), left, right));
  }
}

void Trace::after_action(const MenuPass& pass, const node* root, void* self) {
  Trace& t = *static_cast<Trace*>(self);
  t.guarded([&] { t.end_pass(pass, root); });
}

void Trace::end_pass(const MenuPass& pass, const node* root) {
  // Taken first: a pause or a question below sends the dialogue's output on.
  const PassExchange exchange = exchange_of(pass);
  const MenuChoice choice = pass.chosen();
  Picture picture;
  picture.root = root;
  if (changed_ && !shape_drawn_) {
    top_ = root;
    if (wants_coming()) {  // nothing came out of balance
      const Picture now = tree_now();
      announce(coming_step(final_kind()), &now, ComingNodes());
    }
    picture.fresh = fresh_;
    picture.rotated = rotated_;
    draw(shown_of(std::move(picture)), final_kind(), "done");
  } else if ((choice == MenuChoice::search || choice == MenuChoice::remove) && pass.value_read &&
             !changed_) {
    // A search, or a deletion that found nothing: the way it went.
    picture.sought = sought_;
    draw(shown_of(std::move(picture)), StepKind::search, "path");
  } else if (is_traversal(choice)) {
    picture.visits = visits_;
    path_.clear();
    draw(shown_of(std::move(picture)), StepKind::traversal, "visits");
  }
  if (!caption_.empty()) {
    // What the pass said with no picture after it, for the views that need
    // such steps (the stream: its JSON records, its notes).
    LessonStep words;
    words.kind = StepKind::words;
    words.pass = passes_;
    words.narration = std::move(caption_);
    caption_.clear();
    if (notes_ != nullptr) words.note = notes_->take(passes_, 0);
    if (stream_->needs().words) stream_->show(words);
    for (LessonView* view : views_) {
      if (view->needs().words && view->working() && !view->show(words)) say_failure(*view);
    }
  }
  send_block();
  for (LessonView* view : views_) {
    if (!view->working()) continue;
    view->pass_done(exchange);
    if (!view->working()) say_failure(*view);  // it stopped at the pass's end
  }
}

PassExchange Trace::exchange_of(const MenuPass& pass) const {
  PassExchange exchange;
  exchange.pass = passes_;
  // An unreadable answer is shown as it was typed ("+", "99999999999"), and
  // how the dialogue read it beside. A pass meets one at most: a choice not
  // read asks for no value, so the console's last one is this pass's.
  const auto number = [&exchange](bool read, int32_t value, bool out_of_range) {
    if (read) return std::to_string(value);
    exchange.unread = out_of_range ? "out of range" : "not a number";
    const std::string_view typed = console().unreadable_text();
    return typed.empty() ? "(" + exchange.unread + ")" : std::string(typed);
  };
  exchange.typed = number(pass.choice_read, pass.choice, pass.choice_out_of_range);
  exchange.operation = operation_;
  if (takes_value(pass.chosen())) {
    exchange.typed += " " + number(pass.value_read, pass.value, pass.value_out_of_range);
  }
  // Only what is still in the console's buffer can be read back; an answer
  // long enough to have been sent on in part is said to be cut.
  bool whole = false;
  const std::string_view answer = console().written_since(said_mark_, &whole);
  const size_t kept = whole ? whole_characters(answer, PassExchange::kAnswerBytes) : 0;
  exchange.answer = std::string(answer.substr(0, kept));
  exchange.answer_cut = kept < answer.size() || !whole;
  return exchange;
}

bool Trace::wants_coming() const {
  for (const LessonView* view : views_) {
    if (view->wants_coming()) return true;
  }
  return false;
}

void Trace::fill_from_pass(StepKind kind, LessonStep* step) {
  step->pass = passes_;
  step->operation = operation_;
  step->choice = choice_;
  step->has_value = takes_value(choice_) && !operation_.empty();
  step->value = value_;
  step->kind = kind;
  step->node_count = node_count_;
}

LessonStep Trace::coming_step(StepKind kind) {
  LessonStep step;
  step.number = pictures_ + 1;
  fill_from_pass(kind, &step);
  return step;
}

Picture Trace::tree_now() const {
  Picture now;
  now.root = top_;
  now.fresh = fresh_;
  now.path = path_;
  return now;
}

NodeFact Trace::fact(const node* n, bool with_id) {
  NodeFact named;
  if (n == nullptr) return named;
  named.named = true;
  named.id = with_id ? ids_.of(n) : 0;
  named.value = n->data;
  return named;
}

void Trace::announce(LessonStep step, const Picture* picture, const ComingNodes& nodes) {
  if (picture != nullptr && node_count_ <= kMaxDrawnNodes) {
    // Its nodes keep the numbers of equal values the slides give them.
    Picture numbered = *picture;
    numbered.tags = &tags_;
    step.tree = step_tree_of(numbered, &ids_);
    step.drawn = true;
  }
  // Named by id where the step has a tree to name them in.
  step.unbalanced = fact(nodes.unbalanced, step.drawn);
  step.heavy_child = fact(nodes.heavy_child, step.drawn);
  for (const node* n : nodes.also_unbalanced) {
    step.also_unbalanced.push_back(fact(n, step.drawn));
  }
  step.successor = fact(nodes.successor, step.drawn);
  for (const node* n : nodes.took_value) step.took_value.push_back(fact(n, step.drawn));
  for (LessonView* view : views_) {
    if (view->wants_coming()) view->coming(step);
  }
}

void Trace::note_imbalance(const TreeEvent& e, const std::vector<const node*>& above) {
  facts_.unbalanced = e.subject;
  facts_.balance = e.balance;
  facts_.rotation_case = e.rotation_case;
  if (!wants_coming()) return;
  const Picture now = tree_now();
  LessonStep coming = coming_step(StepKind::unbalanced);
  coming.balance = e.balance;
  coming.rotation_case = e.rotation_case;
  coming.after_insertion = e.kind == TreeEvent::Kind::insert_imbalance;
  coming.went_left = e.went_left;
  coming.child_balance = e.child_balance;
  coming.value = e.value;
  ComingNodes nodes;
  nodes.unbalanced = e.subject;
  nodes.heavy_child = e.other;
  nodes.also_unbalanced = above;
  announce(std::move(coming), &now, nodes);
}

void Trace::show(const LessonStep& step) {
  stream_->show(step);
  for (LessonView* view : views_) {
    if (!view->working() || view->show(step)) continue;
    say_failure(*view);
  }
}

void Trace::say_failure(const LessonView& view) {
  // Said once, in the stream's order, after what the dialogue wrote.
  const std::string failure = view.failure();
  if (!failure.empty()) {
    stream_->say_failure(failure);
  }
}

std::string Trace::legend(TraceFormat format, size_t width) {
  return StreamView::legend(format, width);
}

void Trace::send_block() { stream_->send(); }
