// The --step player: after every picture of the trace it waits for a key on
// the controlling terminal, never on the dialogue's own input. Enter (Space,
// n, the right arrow, Page Down) goes on; b (the left arrow, Page Up) draws
// the picture before again, marked as a repeat, as far back as the last
// kHistory pictures; going on from a repeat returns picture by picture to
// the newest; p plays the lesson on its own, a picture every kPlayMs, until
// any key; h draws each node's height beside its factor, from the picture
// shown on, or no more; q runs the lesson to its end without pausing. These
// are the lesson page's keys too. Ctrl-C ends the program as ever.
//
// When standard input is the terminal itself the person's own answers pace
// the dialogue, and it never pauses.
#ifndef STEP_PLAYER_H_
#define STEP_PLAYER_H_

#include <cstddef>
#include <string>
#include <vector>

class StepPlayer {
 public:
  // The pictures kept for going back, and the most bytes they may take.
  static constexpr size_t kHistory = 500;
  static constexpr size_t kHistoryBytes = size_t{4} << 20;
  // How long a picture stays while the lesson plays on its own.
  static constexpr int kPlayMs = 1500;

  StepPlayer() = default;
  ~StepPlayer();
  StepPlayer(const StepPlayer&) = delete;
  StepPlayer& operator=(const StepPlayer&) = delete;

  // Opens the controlling terminal; returns false when there is none.
  bool open();

  // Returns true while it pauses after pictures.
  bool active() const { return tty_ >= 0 && !input_is_tty_ && !stopped_; }

  // Returns the picture just shown drawn again with each node's height
  // shown, or hidden again (the h key), for the pictures from then on too.
  using Redraw = std::string (*)(void* context);

  // Waits after picture `step`, whose narration and drawing `page` were just
  // written, until the learner goes on; h draws it again by `redraw`, when
  // given. Never throws.
  void after_picture(int step, const std::string& page, Redraw redraw = nullptr,
                     void* context = nullptr) noexcept;

 private:
  struct Shown {
    int step;
    std::string page;
  };
  void show_again(const Shown& shown) const;

  int tty_ = -1;
  bool input_is_tty_ = false;
  bool stopped_ = false;
  bool playing_ = false;
  // A vector, not a deque, which would take memory as it is made: the
  // player is made for every run, and at the smallest memory limits even that
  // allocation could fail where no failure can be reported yet.
  std::vector<Shown> history_;
  size_t history_bytes_ = 0;
};

#endif  // STEP_PLAYER_H_
