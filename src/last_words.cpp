#include "last_words.h"

#include <signal.h>

#include <cerrno>
#include <new>

#include "descriptors.h"
#include "ending_signals.h"
#include "quiet_signals.h"

namespace {

// Two buffers: the handler reads the one `shown` names while the other is
// written, so it never meets words half changed.
std::string words[2];
volatile sig_atomic_t shown = 0;
volatile sig_atomic_t words_fd = -1;
bool caught[NSIG] = {};
struct sigaction previous[NSIG];
bool catching = false;

void on_ending(int signal_number) {
  const int fd = words_fd;
  words_fd = -1;  // once, whichever signal comes next
  if (fd >= 0) {
    // Last words never end the run by a signal of their own: the one that
    // came ends it.
    const std::string& text = words[shown];
    QuietWriteSignals quiet;
    if (!write_whole(fd, text.data(), text.size())) quiet.discard(errno);
  }
  if (signal_number > 0 && signal_number < NSIG && caught[signal_number]) {
    sigaction(signal_number, &previous[signal_number], nullptr);
  }
  raise(signal_number);  // delivered as the handler returns, to the handler before
}

}  // namespace

void set_last_words(int fd, const std::string& text) noexcept {
  const int next = 1 - shown;
  try {
    words[next] = text;
  } catch (const std::bad_alloc&) {
    return;
  }
  shown = next;
  words_fd = fd;
  if (catching) return;
  catching = true;
  struct sigaction action {};
  action.sa_handler = on_ending;
  sigemptyset(&action.sa_mask);
  for_each_ending_signal([&](int s) {
    caught[s] = sigaction(s, nullptr, &previous[s]) == 0 && previous[s].sa_handler != SIG_IGN &&
                sigaction(s, &action, nullptr) == 0;
  });
}

void drop_last_words() noexcept {
  words_fd = -1;
  catching = false;
  for_each_ending_signal([](int s) {
    if (caught[s]) sigaction(s, &previous[s], nullptr);
    caught[s] = false;
  });
}
