#include "player_view.h"

#include "step_player.h"
#include "stream_view.h"

bool PlayerView::working() const { return player_->active() && stream_->working(); }

bool PlayerView::show(const LessonStep& step) {
  // Only a drawn tree is paused on: a summary or the words of a pass are not.
  if (step.kind == StepKind::words || step.picture == nullptr) return true;
  const std::string page = stream_->write_out();
  if (stream_->working()) player_->after_picture(step.number, page);
  return true;
}
