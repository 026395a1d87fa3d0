#include "page_records.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "json_escape.h"

namespace {

void append_list(std::string* out, const std::vector<int32_t>& values) {
  *out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) *out += ',';
    *out += std::to_string(values[i]);
  }
  *out += ']';
}

void append_strings(std::string* out, const std::vector<std::string>& texts) {
  *out += '[';
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) *out += ',';
    *out += json_string(texts[i]);
  }
  *out += ']';
}

// Appends the nodes' flags, [id,flags,id,flags...], and the visits in
// their order.
void append_marks(const StepTree& tree, std::string* out) {
  const size_t start = out->size();
  *out += ",\"f\":[";
  bool first = true;
  std::vector<std::pair<size_t, int>> visits;
  for (const StepNode& n : tree.nodes) {
    if (n.visit != 0) visits.emplace_back(n.visit, n.id);
    if (n.flags == 0) continue;
    if (!first) *out += ',';
    first = false;
    *out += std::to_string(n.id) + ',' + std::to_string(n.flags);
  }
  *out += ']';
  if (first) out->resize(start);  // none marked
  if (visits.empty()) return;
  std::vector<int> order(visits.size());
  for (const auto& [k, id] : visits) order[k - 1] = id;
  *out += ",\"v\":[";
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0) *out += ',';
    *out += std::to_string(order[i]);
  }
  *out += ']';
}

// Sets `*out` to `narration` with every comparison of `value` along a path
// ("50 (63 > 50, right)", "70 (63 < 70, left)") written "50~"; returns
// false, leaving it, when there is none or a sentence holds a '~' already.
bool shortened(const std::vector<std::string>& narration, int32_t value,
               std::vector<std::string>* out) {
  const std::string v = std::to_string(value);
  bool any = false;
  std::vector<std::string> made;
  for (const std::string& sentence : narration) {
    if (sentence.find('~') != std::string::npos) return false;
    std::string text;
    size_t at = 0;
    for (size_t open = sentence.find(" (" + v + " ", 0); open != std::string::npos;
         open = sentence.find(" (" + v + " ", open + 1)) {
      // The number just before the parenthesis, after a blank or at the start.
      size_t start = open;
      while (start > 0 && std::isdigit(static_cast<unsigned char>(sentence[start - 1])) != 0) {
        --start;
      }
      const size_t digits = open - start;
      if (start > 0 && sentence[start - 1] == '-') --start;
      if (digits == 0 || digits > 10 || (start > 0 && sentence[start - 1] != ' ')) continue;
      const std::string x = sentence.substr(start, open - start);
      long long n = 0;  // read without throwing: at most ten digits and a sign
      std::from_chars(x.data(), x.data() + x.size(), n);
      const bool right = value > n;
      std::string said = " (";
      said += v;
      said += right ? " > " : " < ";
      said += x;
      said += right ? ", right)" : ", left)";
      if (n == value || sentence.compare(open, said.size(), said) != 0) continue;
      text.append(sentence, at, open - at);
      text += '~';
      at = open + said.size();
      any = true;
    }
    text.append(sentence, at, std::string::npos);
    made.push_back(std::move(text));
  }
  if (any) *out = std::move(made);
  return any;
}

const char* kind_of(QuestionKind kind) {
  static const char* const kKinds[] = {"balance", "case", "successor", "traversal"};
  return kKinds[static_cast<int>(kind)];
}

// What a question shows, in the page's words: "own" is its own tree.
const char* shows_of(const Question& q) {
  switch (q.shows) {
    case Question::Shows::hidden_balance:
      return "hidden-balance";
    case Question::Shows::as_it_stands:
      return "own";
    case Question::Shows::plain:
      return "plain";
    case Question::Shows::nothing:
      break;
  }
  // The case is asked of the tree out of balance, the new leaf in it; the
  // rest of the slide shown before.
  return q.kind == QuestionKind::rotation_case ? "marked" : "previous";
}

}  // namespace

std::string json_string(const std::string& text) {
  // Only "</script" ends the element the records are in, so only "<" is
  // escaped besides; no escape holds one.
  const std::string quoted = json_quoted(text);
  std::string out;
  out.reserve(quoted.size());
  for (const char c : quoted) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

void PageRecords::append_change(const StepTree& tree, std::unordered_map<int, Shown>* from,
                                int* root, std::string* out) {
  const auto id_at = [&](int place) {
    return place < 0 ? 0 : tree.nodes[static_cast<size_t>(place)].id;
  };
  std::unordered_map<int, Shown> now;
  now.reserve(tree.nodes.size());
  const int new_root = tree.nodes.empty() ? 0 : tree.nodes.front().id;
  *out += "{\"r\":" + std::to_string(new_root) + ",\"c\":[";
  bool first = true;
  for (const StepNode& n : tree.nodes) {
    const Shown shown{n.value, n.balance, n.levels, id_at(n.left), id_at(n.right), n.tag};
    const auto was = from->find(n.id);
    if (was == from->end() || !(was->second == shown)) {
      if (!first) *out += ',';
      first = false;
      *out += '[' + std::to_string(n.id) + ',' + std::to_string(n.value) + ',' +
              std::to_string(n.balance) + ',' + std::to_string(n.levels) + ',' +
              std::to_string(shown.left) + ',' + std::to_string(shown.right) +
              (n.tag != 0 ? ',' + std::to_string(n.tag) : std::string()) + ']';
    }
    now.emplace(n.id, shown);
  }
  // The nodes gone, in the order of their ids, so that a record reads the
  // same whatever the order the map keeps.
  std::vector<int> gone;
  for (const auto& [id, shown] : *from) {
    if (now.count(id) == 0) gone.push_back(id);
  }
  std::sort(gone.begin(), gone.end());
  *out += ']';
  if (!gone.empty()) {
    *out += ",\"g\":[";
    for (size_t i = 0; i < gone.size(); ++i) {
      if (i > 0) *out += ',';
      *out += std::to_string(gone[i]);
    }
    *out += ']';
  }
  *out += '}';
  *from = std::move(now);
  *root = new_root;
}

std::string PageRecords::step_record(const LessonStep& step,
                                     const std::vector<PageQuestion>& questions) {
  std::string out = "{\"s\":" + std::to_string(step.number) +
                    ",\"p\":" + std::to_string(step.pass) + ",\"k\":\"" +
                    step_kind_name(step.kind) + "\"";
  if (!step.operation.empty()) out += ",\"o\":" + json_string(step.operation);
  // A path's comparisons, "50 (63 > 50, right)", are the same words each
  // time: "N" holds the narration with each such comparison made "50~",
  // which the page writes out again; "n" holds it as said, when none is
  // shortened or a sentence holds a '~' of its own.
  std::vector<std::string> short_narration;
  if (step.has_value && shortened(step.narration, step.value, &short_narration)) {
    out += ",\"N\":";
    append_strings(&out, short_narration);
  } else {
    out += ",\"n\":";
    append_strings(&out, step.narration);
  }
  if (!step.note.empty()) out += ",\"no\":" + json_string(step.note);  // the teacher's
  // The questions' own trees come first: each is a change from the tree
  // before this step, which the page keeps.
  if (!questions.empty()) {
    out += ",\"q\":[";
    for (size_t i = 0; i < questions.size(); ++i) {
      const Question& q = questions[i].question;
      // The prompt as a sentence, without the terminal's "? " and ": ".
      std::string prompt = q.prompt;
      if (prompt.rfind("? ", 0) == 0) prompt.erase(0, 2);
      while (!prompt.empty() && (prompt.back() == ' ' || prompt.back() == ':')) prompt.pop_back();
      if (i > 0) out += ',';
      // Fields at their defaults (none, empty) are left out.
      // Each said() in its own statement: the numbers go in the order said.
      out +=
          "{\"k\":\"" + std::string(kind_of(q.kind)) + "\",\"sh\":\"" + shows_of(q) + "\",\"pr\":";
      out += said(prompt);
      out += ",\"h\":";
      out += said(q.hint);
      if (q.none_is_right) out += ",\"none\":1";
      if (!q.right_values.empty()) {
        out += ",\"r\":";
        append_list(&out, q.right_values);
      }
      if (std::any_of(q.notes.begin(), q.notes.end(),
                      [](const std::string& note) { return !note.empty(); })) {
        out += ",\"nt\":[";
        for (size_t k = 0; k < q.notes.size(); ++k) {
          if (k > 0) out += ',';
          out += said(q.notes[k]);
        }
        out += ']';
      }
      if (!q.right_case.empty()) out += ",\"c\":" + json_string(q.right_case);
      if (!q.right_sequence.empty()) {
        out += ",\"sq\":";
        append_list(&out, q.right_sequence);
      }
      out += ",\"ra\":";
      out += said(q.right_answer);
      out += ",\"w\":";
      out += said(q.why);
      if (questions[i].has_tree) {
        std::unordered_map<int, Shown> from = shown_;
        int root = root_;
        out += ",\"t\":";
        append_change(questions[i].tree, &from, &root, &out);
        append_marks(questions[i].tree, &out);
      }
      out += '}';
    }
    out += ']';
  }
  if (!step.drawn) {
    // A tree too large to draw: the last one is forgotten, which a large
    // tree would otherwise keep for the rest of the lesson, and the next
    // one drawn is told whole.
    std::unordered_map<int, Shown>().swap(shown_);
    root_ = 0;
    told_whole_ = false;
    return out + ",\"sum\":" + json_string(step.summary) + "}";
  }
  if (!told_whole_) {
    out += ",\"w\":1";  // the tree whole: the page forgets the one before
    told_whole_ = true;
  }
  out += ",\"t\":";
  append_change(step.tree, &shown_, &root_, &out);
  out += ",\"l\":" + std::to_string(step.tree.levels);
  append_marks(step.tree, &out);
  return out + "}";
}

std::string PageRecords::said(const std::string& text) {
  const auto it = said_.find(text);
  if (it != said_.end()) return std::to_string(it->second);
  // The strings that repeat are the first said; the rest, named once each,
  // are not kept, so that a long lesson keeps a few.
  if (said_.size() < kSaidKept) said_.emplace(text, static_cast<int>(said_.size()));
  return json_string(text);
}

std::string PageRecords::exchange_record(const PassExchange& exchange, int first_slide,
                                         int last_slide) {
  return "{\"x\":" + std::to_string(exchange.pass) + ",\"from\":" + std::to_string(first_slide) +
         ",\"to\":" + std::to_string(last_slide) + ",\"typed\":" + json_string(exchange.typed) +
         (exchange.unread.empty() ? "" : ",\"u\":" + json_string(exchange.unread)) +
         ",\"op\":" + json_string(exchange.operation) + ",\"a\":" + json_string(exchange.answer) +
         ",\"cut\":" + (exchange.answer_cut ? "1" : "0") + "}";
}

std::string PageRecords::title_record(const std::string& title) {
  return "{\"title\":" + json_string(title) + "}";
}
