/*
 * Parses note text into a title and two maps of numbered notes, then hands those notes out as the
 * lesson runs. Reading stops at the first bad line and returns its message. While reading, a
 * note's `given` flag means its number has been seen; once the whole text is read the flags are
 * cleared, and from then on they mean the note was handed out. So read() comes first, then take()
 * for each step, and never_given() last, to list what is left.
 */
#include "lesson_notes.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "shell_quote.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Returns true when `text` starts with `word`, in any case of letters.
bool starts_with_word(std::string_view text, std::string_view word) {
  // `word` must be in lower case, since only `text` is lowered. A longer word such as "steps"
  // matches too, so callers check what follows.
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return true;
}

// Reads "N:" at the start of `*text` (after the key word and blanks), a
// number from 1 up; leaves `*text` after the colon.
bool number_and_colon(std::string_view* text, int* number) {
  std::string_view rest = trimmed(*text);
  // from_chars skips no blanks, hence the trim before it, and reports a number too large for int
  // as an error. For " 3 : Watch" it stops after the 3, and `*text` ends up as " Watch".
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), *number);
  if (error != std::errc() || *number < 1) return false;
  rest.remove_prefix(static_cast<size_t>(end - rest.data()));
  rest = trimmed(rest);
  if (rest.empty() || rest.front() != ':') return false;
  *text = rest.substr(1);
  return true;
}

std::string given_or_joined(const std::string& so_far, const std::string& more) {
  return so_far.empty() ? more : so_far + "\n" + more;
}

}  // namespace

std::string LessonNotes::read(std::string_view text) {
  std::string* open = nullptr;  // the note a line starting with a blank goes on
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::string at = "line " + std::to_string(line_number) + ": ";
    // Every view shows a note as it is, a terminal too: nothing in it may act
    // on one, or hide.
    const std::string_view shown_raw = raw.substr(0, raw.find_last_not_of('\r') + 1);
    // A line end of "\r\n" is dropped and tabs count as blanks here, so neither gets a line
    // refused. Comment lines go through this check too.
    std::string tabs_as_blanks(shown_raw);
    for (char& c : tabs_as_blanks) c = c == '\t' ? ' ' : c;
    if (terminal_safe(tabs_as_blanks) != tabs_as_blanks) {
      return at +
             "a control character, an invisible one or bytes that are not UTF-8, which no "
             "note may hold";
    }
    const std::string_view line = trimmed(raw);
    if (line.empty()) {
      // A blank line closes the note: an indented line after it has to be a note of its own.
      open = nullptr;
      continue;
    }
    // Tested before the continuation, so an indented "#" line is a comment as well, and it leaves
    // the note open for the line after it.
    if (line.front() == '#') continue;
    // `open` may point into a map across later insertions, because std::map never moves its
    // elements.
    if (is_blank(raw.front()) && open != nullptr) {
      *open += (open->empty() ? "" : " ") + std::string(line);
      continue;
    }
    std::string_view rest = line;
    std::map<int, Note>* notes = nullptr;
    const char* kind = "";
    int number = 0;
    if (starts_with_word(rest, "title") && trimmed(rest.substr(5)).substr(0, 1) == ":") {
      if (!title_.empty()) return at + "a second title";
      rest = trimmed(rest.substr(5)).substr(1);
      title_ = std::string(trimmed(rest));
      open = &title_;
      continue;
    }
    if (starts_with_word(rest, "operation")) {
      notes = &by_operation_;
      kind = "operation";
      rest.remove_prefix(9);
    } else if (starts_with_word(rest, "step")) {
      notes = &by_step_;
      kind = "step";
      rest.remove_prefix(4);
    }
    if (notes == nullptr || !number_and_colon(&rest, &number)) {
      const size_t shown = whole_characters(line, 40);
      return at + "not a note: " + shell_quoted(line.substr(0, shown)) +
             (shown < line.size() ? "..." : "") +
             " (a note is 'title: TEXT', 'operation N: TEXT' or 'step N: TEXT')";
    }
    Note& note = (*notes)[number];
    if (note.given) return at + kind + " " + std::to_string(number) + " has a note already";
    note.given = true;  // while reading: the note is there; cleared below
    note.text = std::string(trimmed(rest));
    open = &note.text;
  }
  // Without this, take() would give nothing and never_given() would list nothing.
  for (auto* notes : {&by_operation_, &by_step_}) {
    for (auto& [number, note] : *notes) note.given = false;
  }
  return "";
}

std::string LessonNotes::take(int operation, int step) {
  last_operation_ = operation;
  // Step 0 leaves the last picture's number as it was.
  if (step > 0) last_step_ = step;
  std::string text;
  const auto give = [&](std::map<int, Note>& notes, int number) {
    const auto it = notes.find(number);
    if (it == notes.end() || it->second.given) return;
    // An empty note is marked too, so it adds no line here and never_given() does not list it.
    it->second.given = true;
    if (!it->second.text.empty()) text = given_or_joined(text, it->second.text);
  };
  // With notes for operation 3 and step 7, take(3, 7) returns the operation's text, a line end,
  // then the step's; take(3, 8) no longer repeats the operation's.
  give(by_operation_, operation);
  if (step > 0) give(by_step_, step);
  return text;
}

std::string LessonNotes::never_given() const {
  std::string listed;
  for (const auto& [kind, notes] :
       {std::make_pair("operation ", &by_operation_), std::make_pair("step ", &by_step_)}) {
    for (const auto& [number, note] : *notes) {
      if (note.given) continue;
      listed += (listed.empty() ? "" : ", ") + std::string(kind) + std::to_string(number);
    }
  }
  return listed;
}

std::vector<std::string> note_lines(const std::string& note) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < note.size();) {
    // The last line has no line end, so npos is brought down to the size: "a\nb" gives "a", then
    // "b" with `at` at 4, which ends the loop. An empty note gives no lines.
    const size_t end = std::min(note.find('\n', at), note.size());
    lines.push_back(note.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}
