// The trace's stream as a view on its own, written to memory: the legend once,
// before the first block; each block after what the dialogue wrote, on a
// line of its own where the two share a terminal; what each format makes of
// sentences, notes and trees too large to draw; the heading and the heights'
// legend in their places; and nothing at all while quiet. (Whole traced
// lessons are tested in trace_test.cpp and lesson_golden_test.cpp.)
#include "stream_view.h"

#include <gtest/gtest.h>

#include <string>

#include "console.h"
#include "lesson_drill.h"
#include "lesson_json.h"
#include "trace_words.h"

namespace {

const std::string kSentence =
    "insert 30: path 50 (30 < 50, left) -> 20 (30 > 20, right), new leaf right of 20";

// A step whose tree is too large to draw, as the trace makes one.
LessonStep undrawn_step(const std::string& note = "") {
  LessonStep step;
  step.number = 3;
  step.pass = 2;
  step.kind = StepKind::path;
  step.operation = "insert 30";
  step.has_value = true;
  step.value = 30;
  step.summary = "tree: 2001 values, height 11";
  step.note = note;
  return step;
}

TEST(StreamView, TheLegendComesOnceBeforeTheFirstBlockAfterWhatTheDialogueWrote) {
  std::string dialogue, trace;
  Console io("", &dialogue);
  ConsoleScope scope(io);
  StreamView view(TraceFormat::text, 40, &trace, false);
  EXPECT_TRUE(view.working());
  view.send();  // an empty block writes nothing, legend included
  EXPECT_EQ(trace, "");
  io.write("Enter choice: ");
  view.said(kSentence);
  view.send();
  EXPECT_EQ(dialogue, "Enter choice: ");  // written out before the trace's block
  EXPECT_EQ(trace, StreamView::legend(TraceFormat::text, 40) + wrap(kSentence, 40));
  trace.clear();
  view.said("search 7: not found");
  EXPECT_EQ(view.write_out(), "search 7: not found\n");
  EXPECT_EQ(trace, "search 7: not found\n");  // no legend again
}

TEST(StreamView, SharingTheTerminalABlockStartsALineOfItsOwn) {
  const struct {
    bool shares_terminal;
    const char* dialogue;
    const char* before_block;
  } kCases[] = {
      {true, "Enter choice: ", "\n"},
      {true, "Enter choice: 3\n", ""},
      {true, "", ""},
      {false, "Enter choice: ", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.dialogue) + (c.shares_terminal ? ", shared" : ", apart"));
    std::string dialogue, trace;
    Console io("", &dialogue);
    ConsoleScope scope(io);
    StreamView view(TraceFormat::text, 80, &trace, c.shares_terminal);
    io.write(c.dialogue);
    view.said("one");
    view.send();
    EXPECT_EQ(trace, c.before_block + StreamView::legend(TraceFormat::text, 80) + "one\n");
    // And so for every block after the first, without the legend.
    trace.clear();
    io.write(c.dialogue);
    view.said("two");
    view.send();
    EXPECT_EQ(trace, c.before_block + std::string("two\n"));
  }
}

TEST(StreamView, EachFormatSaysSentencesNotesAndLargeTreesItsOwnWay) {
  std::string dialogue;
  Console io("", &dialogue);
  ConsoleScope scope(io);
  const std::string note = "Look at the left side.";
  {
    std::string trace;
    StreamView text(TraceFormat::text, 30, &trace, false);
    text.said(kSentence);
    EXPECT_TRUE(text.show(undrawn_step(note)));
    LessonStep words = undrawn_step();
    words.kind = StepKind::words;
    EXPECT_TRUE(text.show(words));  // its words were said as they came
    text.send();
    EXPECT_EQ(trace, StreamView::legend(TraceFormat::text, 30) + wrap(kSentence, 30) +
                         "note: Look at the left side.\ntree: 2001 values, height 11\n");
  }
  {
    std::string trace;
    StreamView dot(TraceFormat::dot, 30, &trace, false);
    dot.said(kSentence);  // never wrapped: a comment a line
    EXPECT_TRUE(dot.show(undrawn_step(note)));
    dot.send();
    EXPECT_EQ(trace, StreamView::legend(TraceFormat::dot, 30) + "// " + kSentence +
                         "\n// note: Look at the left side.\n// tree: 2001 values, height 11\n");
  }
  {
    std::string trace;
    StreamView json(TraceFormat::json, 30, &trace, false);
    json.said(kSentence);  // said in the step's record, if any
    const LessonStep step = undrawn_step(note);
    EXPECT_TRUE(json.show(step));
    json.send();
    LessonJson records;
    EXPECT_EQ(trace, LessonJson::header() + "\n" + records.record(step) + "\n");
    EXPECT_EQ(StreamView::legend(TraceFormat::json, 30), LessonJson::header() + "\n");
  }
}

TEST(StreamView, TheHeadingComesBeforeTheLegendAndTheHeightsLegendAtItsEnd) {
  LessonHeading heading;
  heading.title = "Three in a row";
  heading.drill_operations = 20;
  heading.drill_seed = 7;
  std::string trace;
  StreamView text(TraceFormat::text, 40, &trace, false);
  text.set_heading(heading);
  const std::string legend = StreamView::legend(TraceFormat::text, 40);
  ASSERT_EQ(legend.substr(legend.size() - 3), ".\n\n");  // a blank line ends it
  EXPECT_EQ(text.opening(), "lesson: Three in a row\n" + wrap(drill_line(heading), 40) + legend);
  text.set_show_height(true);
  EXPECT_EQ(text.opening(), "lesson: Three in a row\n" + wrap(drill_line(heading), 40) +
                                legend.substr(0, legend.size() - 1) + wrap(kHeightLegend, 40) +
                                "\n");

  StreamView dot(TraceFormat::dot, 40, &trace, false);
  dot.set_heading(heading);
  dot.set_show_height(true);
  std::string heights;
  for (const std::string& row : wrapped_lines(kHeightLegend, kCaptionWidth)) {
    heights += "// " + row + "\n";
  }
  EXPECT_EQ(dot.opening(), "// lesson: Three in a row\n// " + drill_line(heading) + "\n" +
                               StreamView::legend(TraceFormat::dot, 40) + heights);

  StreamView json(TraceFormat::json, 40, &trace, false);
  json.set_heading(heading);
  json.set_show_height(true);  // the records carry every height anyway
  EXPECT_EQ(json.opening(), LessonJson::header(heading) + "\n");
}

TEST(StreamView, QuietItWritesNothingAtAll) {
  std::string dialogue, trace;
  Console io("", &dialogue);
  ConsoleScope scope(io);
  StreamView view(TraceFormat::text, 40, &trace, true);
  view.set_quiet(true);
  EXPECT_FALSE(view.working());
  io.write("Enter choice: ");
  view.said(kSentence);
  EXPECT_TRUE(view.show(undrawn_step("a note")));
  view.send();
  view.pass_done(PassExchange());
  EXPECT_EQ(trace, "");
}

TEST(StreamView, AFailureAndRunningOutOfMemoryAreSaidAtOnceAfterTheDialogue) {
  std::string dialogue, trace;
  Console io("", &dialogue);
  ConsoleScope scope(io);
  StreamView text(TraceFormat::text, 40, &trace, false);
  io.write("1. Insert\n");
  text.said("kept for the block");
  text.say_out_of_memory("avl: no memory is left for the trace\n");
  EXPECT_EQ(dialogue, "1. Insert\n");
  EXPECT_EQ(trace, "avl: no memory is left for the trace\n");
  trace.clear();
  StreamView json(TraceFormat::json, 40, &trace, false);
  json.say_out_of_memory("avl: no memory is left for the trace\n");
  EXPECT_EQ(trace, LessonJson::kOutOfMemory);
}

}  // namespace
