#include "step_player.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <new>

#include "descriptors.h"
#include "terminal_keys.h"
#include "trace_terminal.h"

namespace {

// Returns the pause's prompt in the most words that leave the cursor on the
// line: a prompt that wrapped could not be wiped whole.
std::string prompt_for(int step, bool again, size_t width) {
  const std::string shown = "step " + std::to_string(step) + (again ? " (again)" : "") + ": ";
  // Heights change only the newest picture, so h is offered there alone.
  const char* const all_keys = again ? "Enter next, b back, p play, q run to the end"
                                     : "Enter next, b back, p play, h heights, q run to the end";
  for (const char* keys :
       {all_keys, "Enter next, b back, q run to the end", "Enter, b back, q end"}) {
    if (shown.size() + std::strlen(keys) < width) return shown + keys;
  }
  return shown + "Enter/b/q";
}

}  // namespace

StepPlayer::~StepPlayer() {
  if (tty_ >= 0) close(tty_);
}

bool StepPlayer::open() {
  // Never onto the descriptor of a closed standard stream, which would then
  // lead to the terminal instead of failing.
  tty_ = above_standard_streams(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (tty_ < 0) return false;
  // tcgetpgrp answers only for the controlling terminal itself.
  input_is_tty_ = isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) != -1;
  return true;
}

void StepPlayer::show_again(const Shown& shown) const {
  const std::string text = "-- again: step " + std::to_string(shown.step) + " --\n" + shown.page;
  write_whole(tty_, text.data(), text.size());
}

void StepPlayer::after_picture(int step, const std::string& page, Redraw redraw,
                               void* context) noexcept {
  if (!active()) return;
  try {
    history_.push_back({step, page});
    history_bytes_ += page.size();
    while (history_.size() > kHistory || (history_bytes_ > kHistoryBytes && history_.size() > 1)) {
      history_bytes_ -= history_.front().page.size();
      history_.erase(history_.begin());
    }
  } catch (const std::bad_alloc&) {
    history_.clear();  // no going back, but the pauses go on
    history_bytes_ = 0;
  }
  try {
    const size_t newest = history_.empty() ? 0 : history_.size() - 1;
    size_t at = newest;
    for (;;) {
      const bool again = at != newest;
      const int shown_step = history_.empty() ? step : history_[at].step;
      if (playing_) {
        // Playing: the picture stays a while; any key stops the play here.
        const std::string shown = "step " + std::to_string(shown_step) + ": playing, any key stops";
        const Key key = read_key(tty_, shown.substr(0, trace_width(nullptr, tty_) - 1), kPlayMs);
        if (key == Key::timeout) return;
        playing_ = false;
        if (key == Key::closed) {
          stopped_ = true;
          return;
        }
        continue;
      }
      switch (read_key(tty_, prompt_for(shown_step, again, trace_width(nullptr, tty_)))) {
        case Key::play:
          playing_ = true;
          return;
        case Key::heights:
          // The newest picture only: those before stay as they were drawn.
          if (redraw != nullptr && !again) {
            const std::string drawn = redraw(context);
            write_whole(tty_, drawn.data(), drawn.size());
          }
          break;
        case Key::other:
        case Key::timeout:
          break;
        case Key::next:
          if (!again) return;
          show_again(history_[++at]);
          break;
        case Key::back:
          if (at > 0) show_again(history_[--at]);
          break;
        case Key::quit:
        case Key::closed:
          stopped_ = true;
          return;
      }
    }
  } catch (const std::bad_alloc&) {
    stopped_ = true;  // no memory even for the prompt: the lesson runs on
  }
}
