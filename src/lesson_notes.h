// The teacher's notes for a lesson (--notes=FILE): a title, and notes keyed
// to the lesson by operation (the Nth menu pass, as the JSON records' pass)
// or by step (the Nth picture, as the trace numbers them). Each note is
// given to the first step it belongs to, which every view shows it with.
//
// The file, one note a line:
//   # a comment; blank lines are skipped
//   title: The four rotation cases
//   operation 3: Watch 30: it leans left by two.
//   step 7: The middle of a double rotation,
//     and a line that starts with a blank goes on the note before.
// The text is read from memory: the file itself is read by the caller.
#ifndef LESSON_NOTES_H_
#define LESSON_NOTES_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Returns the lines of a note as take() gives it, a line each.
std::vector<std::string> note_lines(const std::string& note);

class LessonNotes {
 public:
  // Reads the notes in `text`; returns "" or, for the first line that is
  // not a note, "line N: what is wrong there".
  std::string read(std::string_view text);

  const std::string& title() const { return title_; }
  bool empty() const { return title_.empty() && by_operation_.empty() && by_step_.empty(); }

  // Returns the note (or notes, a line each) for the step numbered `step`
  // (0 for a pass's words without a picture), which belongs to operation
  // `operation`, and gives each note once: an operation's goes with its
  // first step.
  std::string take(int operation, int step);

  // Returns the notes never given, as "operation 14, step 40", or "".
  std::string never_given() const;
  // The last step and operation taken so far.
  int last_step() const { return last_step_; }
  int last_operation() const { return last_operation_; }

 private:
  struct Note {
    std::string text;
    bool given = false;
  };
  std::string title_;
  std::map<int, Note> by_operation_;
  std::map<int, Note> by_step_;
  int last_step_ = 0;
  int last_operation_ = 0;
};

#endif  // LESSON_NOTES_H_
