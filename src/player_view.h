// The --step player as a view of the lesson: once the trace's stream has
// shown a step's picture, the stream's block is written out and the player
// pauses on it (see step_player.h). Added after every other view, so that a
// pause follows what they all did with the step.
#ifndef PLAYER_VIEW_H_
#define PLAYER_VIEW_H_

#include <string>

#include "lesson_step.h"

class StepPlayer;
class StreamView;

class PlayerView : public LessonView {
 public:
  // Both must outlive the view.
  PlayerView(StepPlayer* player, StreamView* stream) : player_(player), stream_(stream) {}

  bool working() const override;
  bool show(const LessonStep& step) override;
  std::string failure() const override { return ""; }  // it stops in silence

 private:
  // Draws the step being paused on again, heights shown or hidden (h).
  static std::string redrawn(void* self);

  StepPlayer* player_;
  const LessonStep* paused_ = nullptr;  // while paused on it
  StreamView* stream_;
};

#endif  // PLAYER_VIEW_H_
