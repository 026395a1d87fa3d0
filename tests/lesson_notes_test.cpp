// The teacher's notes as read from their text: what is a note, which line a
// mistake is on, and how each note is given once, to the step it belongs to.
#include "lesson_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads notes from text with LessonNotes::read, which returns an empty string on success and
// otherwise a message naming the line, then collects them with take, given an operation and a
// step. Taking uses a note up, so the order of the calls matters: what never_given lists, and the
// last step and operation, depend on the calls before.
TEST(LessonNotes, NotesAreKeyedByOperationOrStepAndGivenOnceEach) {
  LessonNotes notes;
  // Keywords match in any case, spaces around the text and a carriage return are dropped, and an
  // indented line joins the note above with one space. ASSERT stops the test here, as the rest
  // needs these notes.
  ASSERT_EQ(notes.read("# a comment\n"
                       "\n"
                       "Title:  The four cases \r\n"
                       "operation 2: First\n"
                       "   goes on here.\n"
                       "STEP 3 : Third step\n"
                       "step 5: past the end\n"
                       "operation 4:\n"
                       "\tonly on the next line\n"),
            "");
  EXPECT_EQ(notes.title(), "The four cases");
  // Operation 1's steps 1 and 2; operation 2's 3 and 4; operation 3's words; operation 4's 5.
  EXPECT_EQ(notes.take(1, 1), "");
  EXPECT_EQ(notes.take(1, 2), "");
  // Step 3 is the first of operation 2 that finds its note still there, so the operation's note
  // comes first, then the step's own.
  EXPECT_EQ(notes.take(2, 3), "First goes on here.\nThird step");  // both, a line each
  EXPECT_EQ(notes.take(2, 4), "");                                 // given once
  EXPECT_EQ(notes.take(3, 0), "");
  EXPECT_EQ(notes.never_given(), "operation 4, step 5");
  EXPECT_EQ(notes.take(4, 0), "only on the next line");  // a pass's words take its note
  EXPECT_EQ(notes.never_given(), "step 5");
  // Still 4, though the latest call passed step 0: words have no number and do not move the last
  // step.
  EXPECT_EQ(notes.last_step(), 4);
  EXPECT_EQ(notes.last_operation(), 4);
  EXPECT_EQ(note_lines("a\nb"), (std::vector<std::string>{"a", "b"}));
  // No text means no lines, not a single empty one.
  EXPECT_TRUE(note_lines("").empty());
}

TEST(LessonNotes, AMalformedFileIsRefusedAtItsLine) {
  struct Case {
    const char* text;
    const char* trouble;
  };
  // Step 0 is refused because take uses 0 for words, and 99999999999 is too large for 32 bits. An
  // indented line needs a note directly above, so a blank line in between breaks it off. Operation
  // 3 and step 3 are separate keys; only the second operation 3 is a duplicate. The byte \xff
  // never occurs in UTF-8.
  const Case cases[] = {
      {"title: a\nnope\n",
       "line 2: not a note: 'nope' (a note is 'title: TEXT', 'operation N: TEXT' or 'step N: "
       "TEXT')"},
      {"operation: a\n",
       "line 1: not a note: 'operation: a' (a note is 'title: TEXT', "
       "'operation N: TEXT' or 'step N: TEXT')"},
      {"step 0: a\n",
       "line 1: not a note: 'step 0: a' (a note is 'title: TEXT', 'operation N: "
       "TEXT' or 'step N: TEXT')"},
      {"step 3 a\n",
       "line 1: not a note: 'step 3 a' (a note is 'title: TEXT', 'operation N: "
       "TEXT' or 'step N: TEXT')"},
      {"step 99999999999: a\n",
       "line 1: not a note: 'step 99999999999: a' (a note is 'title: TEXT', 'operation N: TEXT' "
       "or 'step N: TEXT')"},
      {"  goes on nothing\n",
       "line 1: not a note: 'goes on nothing' (a note is 'title: TEXT', "
       "'operation N: TEXT' or 'step N: TEXT')"},
      {"step 1: a\n\n  after a blank line\n",
       "line 3: not a note: 'after a blank line' (a note is 'title: TEXT', 'operation N: TEXT' or "
       "'step N: TEXT')"},
      {"title: a\ntitle: b\n", "line 2: a second title"},
      {"operation 3: a\nstep 3: b\noperation 3: c\n", "line 3: operation 3 has a note already"},
      {"step 1: \x1b[2J\n",
       "line 1: a control character, an invisible one or bytes that are "
       "not UTF-8, which no note may hold"},
      {"step 1: \xff\n",
       "line 1: a control character, an invisible one or bytes that are not "
       "UTF-8, which no note may hold"},
      {"step 1: \xe2\x80\xae hidden\n",
       "line 1: a control character, an invisible one or bytes "
       "that are not UTF-8, which no note may hold"},
      {"step 1: a very long line that goes on and on past forty bytes\nx\n",
       "line 2: not a note: 'x' (a note is 'title: TEXT', 'operation N: TEXT' or 'step N: "
       "TEXT')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new object for each case, so that a title or note read earlier cannot count as a
    // duplicate.
    LessonNotes notes;
    EXPECT_EQ(notes.read(c.text), c.trouble);
  }
  LessonNotes long_line;
  // The quoted line is cut after 40 bytes, here just past the space following "past", and the dots
  // stand outside the quotes.
  EXPECT_EQ(long_line.read("a line that is no note and goes on past forty bytes\n"),
            "line 1: not a note: 'a line that is no note and goes on past '... (a note is "
            "'title: TEXT', 'operation N: TEXT' or 'step N: TEXT')");
}

}  // namespace
