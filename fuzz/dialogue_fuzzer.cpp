// Runs arbitrary input through the whole dialogue in memory, traced. After
// every pass the tree must keep its invariants and hold exactly what a
// std::multiset fed the same operations holds; a traversal must write exactly
// its values; the trace must hold nothing that acts on a terminal. The same input through the plain
// dialogue, with neither trace nor lookahead, must write the same bytes, and
// so must the untraced dialogue with the lookahead, with either form of its
// walk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "console.h"
#include "dialogue_texts.h"
#include "lookahead.h"
#include "menu_loop.h"
#include "node_pool.h"
#include "path_walk.h"
#include "shell_quote.h"
#include "trace.h"
#include "tree_invariants.h"
#include "tree_output.h"

namespace {

struct Model {
  MenuHooks trace;  // the trace runs too, so its code is fuzzed alongside
  std::multiset<int32_t> values;
  const std::string* output = nullptr;
  size_t checked_up_to = 0;  // output already matched against the model
  int passes = 0;
};

using texts::kMenu;

[[noreturn]] void fail(const char* what) {
  fprintf(stderr, "dialogue_fuzzer: %s\n", what);
  abort();
}

// The text a traversal of the model's values writes, in sorted order.
std::string sorted_text(const std::multiset<int32_t>& values) {
  std::string text;
  for (int32_t v : values) text += std::to_string(v) + " ";
  return text;
}

void trace_pass(const MenuPass& pass, const node* root, void* context) {
  Model& model = *static_cast<Model*>(context);
  model.trace.before_action(pass, root, model.trace.context);
}

void check_pass(const MenuPass& pass, const node* root, void* context) {
  Model& model = *static_cast<Model*>(context);
  model.trace.after_action(pass, root, model.trace.context);
  const MenuChoice choice = pass.chosen();
  if (pass.value_read && choice == MenuChoice::insert) model.values.insert(pass.value);
  if (pass.value_read && choice == MenuChoice::remove) {
    auto it = model.values.find(pass.value);
    if (it != model.values.end()) model.values.erase(it);
  }
  if (!tree_fault(root).empty()) fail("tree invariant broken");
  if (inorder_values(root) != std::vector<int32_t>(model.values.begin(), model.values.end())) {
    fail("tree holds other values than the model");
  }
  // What this pass wrote, after the previous pass's continue prompt.
  console().flush();
  std::string written = model.output->substr(model.checked_up_to);
  model.checked_up_to = model.output->size();
  const std::string& again = texts::kAgain;
  if (model.passes++ > 0) {
    if (written.compare(0, again.size(), again) != 0) fail("pass did not follow a continue prompt");
    written.erase(0, again.size());
  }
  if (written.compare(0, kMenu.size(), kMenu) != 0) fail("pass did not start with the menu");
  written.erase(0, kMenu.size());
  const std::string values = sorted_text(model.values);
  if (choice == MenuChoice::inorder && written != values)
    fail("in-order walk wrote other text than the values");
  if ((choice == MenuChoice::preorder || choice == MenuChoice::postorder) &&
      written.size() != values.size()) {
    fail("traversal wrote other text than the values");
  }
  if (choice == MenuChoice::search && pass.value_read) {
    const bool stored = model.values.count(pass.value) > 0;
    if (written != texts::kValue + (stored ? texts::kFound : texts::kNotFound)) {
      fail("search wrote the wrong message");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string output, trace_text;
  Model model;
  model.output = &output;
  node* root = nullptr;
  int status;
  {
    Console memory(std::string_view(reinterpret_cast<const char*>(data), size), &output);
    ConsoleScope scope(memory);
    // Narrow, so that both the top-down and the sideways drawings are met.
    const TraceFormat format = size % 3 == 0   ? TraceFormat::text
                               : size % 3 == 1 ? TraceFormat::dot
                                               : TraceFormat::json;
    Trace trace(format, 40, &trace_text, true);
    trace.set_colour(size % 4 >= 2);
    model.trace = trace.hooks();
    MenuHooks hooks;
    hooks.before_action = trace_pass;
    hooks.after_action = check_pass;
    hooks.context = &model;
    hooks.tree = model.trace.tree;
    status = menu_loop(root, hooks);
  }
  if (status != 0 && status != 1) fail("exit status other than 0 or 1");
  // Whatever was typed, nothing in the trace acts on a terminal but its own
  // colours, and it is UTF-8 throughout.
  if (size % 4 < 2) {
    for (size_t at = 0; at < trace_text.size();) {
      const size_t end = std::min(trace_text.find('\n', at), trace_text.size());
      const std::string_view line(trace_text.data() + at, end - at);
      if (terminal_safe(line) != line) fail("the trace holds a byte that acts on a terminal");
      at = end + 1;
    }
  }
  if (status == 1 && output.size() < 21) fail("exit without the termination line");

  // The plain dialogue, with neither the trace nor the lookahead, must say
  // the same and leave the same tree; so must the untraced one with the
  // lookahead, which also answers searches from its walk and runs
  // insertions and deletions along the ways it found, with either form of
  // its walk.
  // The fuzzer's trees are small, where the walk steps aside; two runs make
  // it walk them all the same.
  const struct {
    bool lookahead;
    bool wide_walk;
    bool small_trees_walked;
    const char* name;
  } kRuns[] = {{false, true, false, "the plain dialogue"},
               {true, true, false, "the untraced dialogue"},
               {true, true, true, "the untraced dialogue walking small trees"},
               {true, false, true, "the untraced dialogue walking small trees one path at a time"}};
  for (const auto& run : kRuns) {
    std::string untraced_output;
    node* untraced_root = nullptr;
    int untraced_status;
    {
      Console memory(std::string_view(reinterpret_cast<const char*>(data), size), &untraced_output);
      ConsoleScope scope(memory);
      set_wide_walk(run.wide_walk);
      set_cached_trees_skipped(!run.small_trees_walked);
      untraced_status = menu_loop(untraced_root, MenuHooks{}, run.lookahead);
      set_wide_walk(true);
      set_cached_trees_skipped(true);
    }
    if (untraced_status != status || untraced_output != output) {
      fail((std::string(run.name) + " differs").c_str());
    }
    // In pre-order, the values give the shape: a node's left subtree holds
    // what is not greater than it.
    if (written_by(preorder, untraced_root) != written_by(preorder, root)) {
      fail((std::string(run.name) + " leaves another tree").c_str());
    }
    if (!tree_fault(untraced_root).empty()) {
      fail((std::string(run.name) + " breaks a tree invariant").c_str());
    }
    destroy_tree(untraced_root);
  }
  destroy_tree(root);
  if (node_pool().in_use() != 0) fail("a node was not given back");
  return 0;
}
