#include "lesson_json.h"

#include <nlohmann/json.hpp>

#include "picture_shape.h"

namespace {

using json = nlohmann::ordered_json;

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

// Dumps with invalid UTF-8 replaced, not thrown at: the narration quotes
// whatever bytes the learner typed.
std::string dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string LessonJson::header() {
  json legend = json::array();
  for (const char* paragraph : kLegend) {
    const std::string text = paragraph;
    legend.push_back(text.substr(text.find_first_not_of(' ')));
  }
  return dumped({{"format", kFormat}, {"legend", legend}});
}

int LessonJson::id_of(const node* n) {
  int& id = ids_[n];
  if (id == 0) id = ++last_id_;
  return id;
}

std::string LessonJson::record(const LessonStep& step) {
  json removed = json::array();
  for (const node* gone : step.removed) {
    const auto it = ids_.find(gone);
    if (it == ids_.end()) continue;
    removed.push_back(it->second);
    ids_.erase(it);  // its id is never given again
  }
  json record = {{"step", step.kind == StepKind::words ? json(nullptr) : json(step.number)},
                 {"pass", step.pass},
                 {"kind", step_kind_name(step.kind)}};
  if (step.kind != StepKind::words) {
    record["operation"] = step.operation.substr(0, step.operation.find(' '));
    if (step.has_value) record["value"] = step.value;
  }
  record["narration"] = narration_of(step);
  json facts = json::object();
  if (step.unbalanced != nullptr) {
    facts["unbalanced"] = {{"node", id_of(step.unbalanced)},
                           {"value", step.unbalanced->data},
                           {"balance", step.balance},
                           {"case", case_letters(step.rotation_case)}};
  }
  if (step.pivot != nullptr) {
    facts["rotation"] = {{"direction", step.rotated_left ? "left" : "right"},
                         {"pivot", id_of(step.pivot)},
                         {"raised", id_of(step.raised)}};
  }
  if (!step.took_value.empty()) {
    json took = json::array();
    for (const node* n : step.took_value) took.push_back(id_of(n));
    facts["took_successor_value"] = took;
  }
  if (!removed.empty()) facts["removed"] = removed;
  record["facts"] = facts;
  if (step.kind == StepKind::words) return dumped(record);
  if (step.picture == nullptr) {
    record["tree"] = nullptr;
    record["summary"] = step.summary;
    return dumped(record);
  }
  // The tree as the picture shows it, node by node in pre-order.
  const PictureShape shape(*step.picture);
  json nodes = json::array();
  const auto link = [&](const node* n) { return n == nullptr ? json(nullptr) : json(id_of(n)); };
  std::vector<const node*> pending = {shape.root()};
  while (!pending.empty()) {
    const node* n = pending.back();
    pending.pop_back();
    if (n == nullptr) continue;
    json entry = {{"id", id_of(n)},
                  {"value", n->data},
                  {"bf", shape.balance(n)},
                  {"stored_ht", n->ht},
                  {"left", link(shape.left(n))},
                  {"right", link(shape.right(n))}};
    const char mark = shape.mark(n);
    entry["mark"] = mark == 0 ? json(nullptr) : json(std::string(1, mark));
    if (const size_t visit = shape.visit(n)) entry["visit"] = visit;
    nodes.push_back(entry);
    pending.push_back(shape.right(n));
    pending.push_back(shape.left(n));
  }
  record["tree"] = {{"root", link(shape.root())}, {"nodes", nodes}};
  return dumped(record);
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
