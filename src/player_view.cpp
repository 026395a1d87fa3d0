#include "player_view.h"

#include "step_player.h"
#include "stream_view.h"

bool PlayerView::working() const { return player_->active() && stream_->working(); }

bool PlayerView::show(const LessonStep& step) {
  // Only a drawn tree is paused on: a summary or the words of a pass are not.
  if (step.kind == StepKind::words || !step.drawn) return true;
  const std::string page = stream_->write_out();
  paused_ = &step;
  if (stream_->working()) player_->after_picture(step.number, page, redrawn, this);
  paused_ = nullptr;
  return true;
}

std::string PlayerView::redrawn(void* self) {
  const PlayerView& view = *static_cast<PlayerView*>(self);
  view.stream_->set_show_height(!view.stream_->show_height());
  return std::string("-- step ") + std::to_string(view.paused_->number) + ", heights " +
         (view.stream_->show_height() ? "shown" : "hidden") + " --\n" +
         view.stream_->drawing(*view.paused_);
}
