#include "lesson_json.h"

#include <cassert>
#include <utility>
#include <vector>

#include "json_escape.h"

namespace {

// The narration quotes whatever the learner typed: see json_escape.h.
std::string quoted(const std::string& text) { return json_quoted(text); }

// Returns the narration as one string: its sentences a line each, without
// the indents the terminal's wrapping uses.
std::string narration_of(const LessonStep& step) {
  std::string text;
  for (const std::string& sentence : step.narration) {
    const size_t first = sentence.find_first_not_of(' ');
    if (!text.empty()) text += '\n';
    if (first != std::string::npos) text += sentence.substr(first);
  }
  return text;
}

// Appends `"key":` to `*out`, after a comma unless it opens an object.
void key(std::string* out, const char* name) {
  if (out->back() != '{') *out += ',';
  *out += '"';
  *out += name;
  *out += "\":";
}

void field(std::string* out, const char* name, long long value) {
  key(out, name);
  *out += std::to_string(value);
}

void field(std::string* out, const char* name, const std::string& text) {
  key(out, name);
  *out += quoted(text);
}

}  // namespace

std::string LessonJson::header(const LessonHeading& heading) {
  std::string out = "{";
  field(&out, "format", kFormat);
  key(&out, "legend");
  out += '[';
  for (const char* paragraph : kLegend) {
    const std::string text = paragraph;
    if (out.back() != '[') out += ',';
    out += quoted(text.substr(text.find_first_not_of(' ')));
  }
  out += ']';
  if (!heading.title.empty()) field(&out, "title", heading.title);
  if (heading.drill_operations > 0) {
    key(&out, "drill");
    out += '{';
    field(&out, "operations", heading.drill_operations);
    key(&out, "seed");
    out += std::to_string(heading.drill_seed) + '}';
  }
  return out + "}";
}

std::string LessonJson::record(const LessonStep& step) {
  std::string removed;
  for (const int id : step.removed_ids)
    removed += (removed.empty() ? "" : ",") + std::to_string(id);
  std::string out = "{";
  key(&out, "step");
  out += step.kind == StepKind::words ? "null" : std::to_string(step.number);
  field(&out, "pass", step.pass);
  field(&out, "kind", std::string(step_kind_name(step.kind)));
  if (step.kind != StepKind::words) {
    field(&out, "operation", step.operation.substr(0, step.operation.find(' ')));
    if (step.has_value) field(&out, "value", step.value);
  }
  field(&out, "narration", narration_of(step));
  key(&out, "facts");
  out += '{';
  if (step.pass != pass_) {
    pass_ = step.pass;
    repairs_ = 0;
  }
  if (step.unbalanced.named) {
    key(&out, "unbalanced");
    out += '{';
    field(&out, "node", step.unbalanced.id);
    field(&out, "value", step.unbalanced.value);
    field(&out, "balance", step.balance);
    field(&out, "case", std::string(case_letters(step.rotation_case)));
    // An operation may repair several nodes on its way up, each its own record.
    field(&out, "repair", ++repairs_);
    out += '}';
  }
  if (step.pivot.named) {
    key(&out, "rotation");
    out += '{';
    field(&out, "direction", std::string(step.rotated_left ? "left" : "right"));
    field(&out, "pivot", step.pivot.id);
    field(&out, "raised", step.raised.id);
    out += '}';
  }
  if (!step.took_value.empty()) {
    key(&out, "took_successor_value");
    out += '[';
    for (const NodeFact& n : step.took_value) {
      if (out.back() != '[') out += ',';
      out += std::to_string(n.id);
    }
    out += ']';
  }
  if (!removed.empty()) {
    key(&out, "removed");
    out += "[" + removed + "]";
  }
  if (step.kind == StepKind::search) {
    key(&out, "found");
    out += step.found.named ? "true" : "false";
    if (step.found.named) field(&out, "found_node", step.found.id);
  }
  if (!step.drawn) {
    out += '}';
    if (!step.note.empty()) field(&out, "note", step.note);
    if (step.kind == StepKind::words) return out + "}";
    key(&out, "tree");
    out += "null";
    field(&out, "summary", step.summary);
    return out + "}";
  }
  // From the step's tree, made once by the trace.
  const std::vector<StepNode>& nodes = step.tree.nodes;
  const auto id_at = [&](int place) {
    return place < 0 ? std::string("null") : std::to_string(nodes[static_cast<size_t>(place)].id);
  };
  // Every node at +2 or -2 in the shape shown, the lowest first (as the
  // shape is measured, children before their parent), as marked.
  key(&out, "out_of_balance");
  out += '[';
  std::vector<std::pair<int, bool>> pending;  // a place, and whether its children are done
  if (!nodes.empty()) pending.emplace_back(0, false);
  while (!pending.empty()) {
    const auto [place, done] = pending.back();
    pending.pop_back();
    const StepNode& n = nodes[static_cast<size_t>(place)];
    if (!done) {
      pending.emplace_back(place, true);
      if (n.right >= 0) pending.emplace_back(n.right, false);
      if (n.left >= 0) pending.emplace_back(n.left, false);
      continue;
    }
    if (n.balance != 2 && n.balance != -2) continue;
    if (out.back() != '[') out += ',';
    out += '{';
    field(&out, "node", n.id);
    field(&out, "value", n.value);
    field(&out, "balance", n.balance);
    out += '}';
  }
  out += ']';
  if (step.kind == StepKind::traversal) {
    // What the dialogue prints: the values in the order visited.
    std::vector<int32_t> printed;
    for (const StepNode& n : nodes) {
      if (n.visit == 0) continue;
      if (printed.size() < n.visit) printed.resize(n.visit);
      printed[n.visit - 1] = n.value;
    }
    key(&out, "printed");
    out += '[';
    for (const int32_t v : printed) {
      if (out.back() != '[') out += ',';
      out += std::to_string(v);
    }
    out += ']';
  }
  out += '}';
  if (!step.note.empty()) field(&out, "note", step.note);
  // The tree as the step shows it, node by node in pre-order.
  key(&out, "tree");
  out += '{';
  key(&out, "root");
  out += nodes.empty() ? std::string("null") : std::to_string(nodes.front().id);
  key(&out, "nodes");
  out += '[';
  for (const StepNode& n : nodes) {
    if (out.back() != '[') out += ',';
    out += '{';
    field(&out, "id", n.id);
    field(&out, "value", n.value);
    field(&out, "bf", n.balance);
    // Both heights named by what they count: the shape's levels, as bf and
    // the narration count them, and the tree's stored edges.
    field(&out, "height_levels", n.levels);
    field(&out, "stored_height_edges", n.stored_height);
    key(&out, "left");
    out += id_at(n.left);
    key(&out, "right");
    out += id_at(n.right);
    key(&out, "mark");
    out += n.mark == 0 ? std::string("null") : quoted(std::string(1, n.mark));
    if (n.visit != 0) field(&out, "visit", static_cast<long long>(n.visit));
    out += '}';
  }
  return out + "]}}";
}

const char* step_kind_name(StepKind kind) {
  switch (kind) {
    case StepKind::path:
      return "path";
    case StepKind::unbalanced:
      return "unbalanced";
    case StepKind::rotation:
      return "rotation";
    case StepKind::repair:
      return "repair";
    case StepKind::removal:
      return "removal";
    case StepKind::search:
      return "search";
    case StepKind::traversal:
      return "traversal";
    case StepKind::words:
      return "words";
  }
  return "";
}
