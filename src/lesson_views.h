// The views of a lesson, made in one place from the options: what each needs
// opened before the dialogue starts (the notes, the terminal, the pictures'
// directory, the page's file), the order the trace tells them of a step, and
// what each has to say once the dialogue is over. A new view is added here
// (and to the options), not in main().
#ifndef LESSON_VIEWS_H_
#define LESSON_VIEWS_H_

#include <optional>

#include "lesson_json.h"
#include "lesson_notes.h"
#include "lesson_page.h"
#include "lesson_page_view.h"
#include "options.h"
#include "picture_files.h"
#include "picture_files_view.h"
#include "player_view.h"
#include "quiz.h"
#include "quiz_view.h"
#include "step_player.h"
#include "trace.h"

class LessonViews {
 public:
  // `options` must outlive the views.
  explicit LessonViews(const Options& options);
  LessonViews(const LessonViews&) = delete;
  LessonViews& operator=(const LessonViews&) = delete;

  // Opens what the options ask for, in this order: the notes, the terminal
  // of the quiz and of the player, the pictures' directory, the page's file.
  // Returns false after saying, in one line, why the run cannot start.
  bool open();

  // Gives `trace` its views in the order they are told of a step, and sets
  // them up; the notes' title goes into `*heading`.
  void add_to(Trace* trace, LessonHeading* heading);

  // No trace could be made for want of memory: the page says it stops there.
  void stop_early_for_memory();

  // The dialogue is over: the page is made whole; returns "" or what went
  // wrong with it, as one line.
  std::string finish_page();
  // Says which notes were never shown, where some were not.
  void report_notes_never_shown() const;
  // The score is the last thing said: on a line of its own when
  // `after_typed_prompt` (something was typed on the same terminal).
  void finish_quiz(bool after_typed_prompt);

 private:
  const Options& options_;
  StepPlayer player_;
  std::optional<PlayerView> player_view_;  // made once the trace's stream is
  Quiz quiz_;
  QuizView quiz_view_{&quiz_};
  PictureFiles pictures_;
  LessonPage page_;
  LessonPageView page_view_{&page_};
  PictureFilesView pictures_view_;
  LessonNotes notes_;
};

#endif  // LESSON_VIEWS_H_
