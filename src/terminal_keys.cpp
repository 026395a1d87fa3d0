#include "terminal_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "descriptors.h"
#include "ending_signals.h"

namespace {

// What the signal handlers need, set while a key is awaited.
int waiting_tty = -1;
termios saved_mode;
termios raw_mode;
const char* shown_prompt = nullptr;
size_t shown_prompt_size = 0;
// The line typed so far, while a line is read: drawn again after the prompt.
char typed_line[kMaxLineBytes];
volatile size_t typed_size = 0;

struct sigaction previous_action[NSIG];
bool caught[NSIG];
struct sigaction previous_stop;

constexpr char kWipe[] = "\r\x1b[2K";
// What a signal that ends the wait leaves: a key's prompt wiped, a question
// and its answer so far kept as they are.
bool wipe_on_ending = true;

void on_stop(int);

void catch_stop() {
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl-Z: the terminal as it was, stopped as usual; after `fg`, raw again
// with the prompt drawn anew.
void on_stop(int) {
  const int saved_errno = errno;
  tcsetattr(waiting_tty, TCSANOW, &saved_mode);
  write_whole(waiting_tty, kWipe, sizeof kWipe - 1);
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until continued
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  catch_stop();
  tcgetattr(waiting_tty, &saved_mode);  // the shell may have set it meanwhile
  tcsetattr(waiting_tty, TCSANOW, &raw_mode);
  write_whole(waiting_tty, shown_prompt, shown_prompt_size);
  if ((saved_mode.c_lflag & ECHO) != 0) write_whole(waiting_tty, typed_line, typed_size);
  errno = saved_errno;
}

// A signal that ends the program: the terminal as it was, then the signal's
// own effect, as if it had come at any other moment.
void on_ending(int signal_number) {
  tcsetattr(waiting_tty, TCSANOW, &saved_mode);
  if (wipe_on_ending) write_whole(waiting_tty, kWipe, sizeof kWipe - 1);
  if (signal_number > 0 && signal_number < NSIG && caught[signal_number]) {
    sigaction(signal_number, &previous_action[signal_number], nullptr);
  }
  raise(signal_number);  // delivered as the handler returns
}

// Installs the handlers for the wait, leaving alone signals that are ignored.
void catch_signals() {
  struct sigaction action {};
  action.sa_handler = on_ending;
  sigemptyset(&action.sa_mask);
  for_each_ending_signal([&](int s) {
    caught[s] = sigaction(s, nullptr, &previous_action[s]) == 0 &&
                previous_action[s].sa_handler != SIG_IGN && sigaction(s, &action, nullptr) == 0;
  });
  sigaction(SIGTSTP, nullptr, &previous_stop);
  if (previous_stop.sa_handler != SIG_IGN) catch_stop();
}

void release_signals() {
  for_each_ending_signal([](int s) {
    if (caught[s]) sigaction(s, &previous_action[s], nullptr);
    caught[s] = false;
  });
  sigaction(SIGTSTP, &previous_stop, nullptr);
}

// Returns the byte that follows at once, as in an arrow key's sequence, or -1.
int next_byte(int tty) {
  pollfd p{tty, POLLIN, 0};
  if (poll(&p, 1, 50) <= 0) return -1;
  unsigned char c = 0;
  return ::read(tty, &c, 1) == 1 ? c : -1;
}

// Takes the terminal for one wait: its modes saved, the signals caught, no
// line editing and no echo (the keys that send signals stay as they are);
// `prompt` shown. Returns false when `tty` is no terminal.
bool begin_wait(int tty, std::string_view prompt, bool wipe) {
  termios mode{};
  if (tcgetattr(tty, &mode) != 0) return false;
  // The handlers read these; they are set before any handler is installed.
  waiting_tty = tty;
  saved_mode = mode;
  raw_mode = mode;
  raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw_mode.c_cc[VMIN] = 1;
  raw_mode.c_cc[VTIME] = 0;
  shown_prompt = prompt.data();
  shown_prompt_size = prompt.size();
  wipe_on_ending = wipe;
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  catch_signals();
  tcsetattr(tty, TCSANOW, &raw_mode);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  write_whole(tty, prompt.data(), prompt.size());
  return true;
}

// Gives the terminal back as it was, and the signals to their handlers.
void end_wait(int tty, const char* ending, size_t ending_size) {
  write_whole(tty, ending, ending_size);
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  tcsetattr(tty, TCSANOW, &saved_mode);
  release_signals();
  waiting_tty = -1;
  typed_size = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Returns true when `c` is the terminal's own key `which` (erase, kill,
// end of file), as set by stty.
bool is_key(unsigned char c, int which) {
  const cc_t key = saved_mode.c_cc[which];
  return key != _POSIX_VDISABLE && c == key;
}

}  // namespace

Key read_key(int tty, std::string_view prompt, int wait_ms) {
  if (!begin_wait(tty, prompt, true)) return Key::closed;
  Key key = Key::closed;
  const bool any = wait_ms >= 0;
  for (bool known = false; !known;) {
    if (any) {
      pollfd p{tty, POLLIN, 0};
      const int ready = poll(&p, 1, wait_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        key = Key::timeout;
        break;
      }
    }
    unsigned char c = 0;
    const ssize_t n = ::read(tty, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    known = true;
    if (n <= 0) {
      key = Key::closed;
    } else if (c == '\n' || c == '\r' || c == ' ' || c == 'n' || c == 'N') {
      key = Key::next;
    } else if (c == 'b' || c == 'B') {
      key = Key::back;
    } else if (c == 'p' || c == 'P') {
      key = Key::play;
    } else if (c == 'h' || c == 'H') {
      key = Key::heights;
    } else if (c == 'q' || c == 'Q' || c == 0x04) {
      key = Key::quit;
    } else if (c == 0x1b && next_byte(tty) == '[') {
      // The arrows, and Page Up and Page Down ("5~", "6~").
      const int code = next_byte(tty);
      const bool page = (code == '5' || code == '6') && next_byte(tty) == '~';
      known = code == 'C' || code == 'D' || page;
      key = code == 'C' || (page && code == '6') ? Key::next : Key::back;
    } else {
      known = false;
    }
    if (!known && any) {
      known = true;
      key = Key::other;
    }
  }
  end_wait(tty, kWipe, sizeof kWipe - 1);
  return key;
}

bool read_line(int tty, std::string_view prompt, std::string* line) {
  line->clear();
  if (!begin_wait(tty, prompt, false)) return false;
  const bool echo = (saved_mode.c_lflag & ECHO) != 0;
  const auto say = [&](const char* text, size_t size) {
    if (echo) write_whole(tty, text, size);
  };
  bool ended = false;
  for (;;) {
    unsigned char c = 0;
    const ssize_t n = ::read(tty, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = true;
      break;
    }
    if (c == '\n' || c == '\r') break;
    size_t size = typed_size;
    if (c == 0x7f || c == 0x08 || is_key(c, VERASE)) {
      if (size == 0) continue;
      // One character back: its continuation bytes, then its first.
      while (size > 1 && (static_cast<unsigned char>(typed_line[size - 1]) & 0xc0) == 0x80) --size;
      typed_size = size - 1;
      say("\b \b", 3);
    } else if (is_key(c, VKILL) || c == 0x15) {
      for (; size > 0; --size) say("\b \b", 3);
      typed_size = 0;
    } else if (is_key(c, VEOF) || c == 0x04) {
      if (size == 0) {
        ended = true;
        break;
      }
    } else if (c == 0x1b) {
      // An escape sequence (an arrow, a function key): skipped whole.
      for (int b = next_byte(tty); b >= 0 && (b < 0x40 || b > 0x7e || b == '[');
           b = next_byte(tty)) {
      }
    } else if ((c >= 0x20 || c == '\t') && size < kMaxLineBytes) {
      typed_line[size] = c == '\t' ? ' ' : static_cast<char>(c);
      typed_size = size + 1;  // after the byte: a handler may draw it at once
      say(&typed_line[size], 1);
    }
  }
  const size_t typed = typed_size;
  end_wait(tty, "\n", echo ? 1 : 0);
  line->assign(typed_line, typed);  // may throw: the terminal is given back first
  return !ended;
}
