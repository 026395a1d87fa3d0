// The signals that end the process by default and that a handler can catch:
// whoever takes something of the user's for a while (the terminal's modes, a
// file not yet in its place) catches these to put it back first.
#ifndef ENDING_SIGNALS_H_
#define ENDING_SIGNALS_H_

#include <signal.h>

// Calls `each(signal_number)` for every such signal, the real-time ones
// included.
template <typename Each>
void for_each_ending_signal(Each each) {
  static constexpr int kNamed[] = {
      SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
      SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGIO
      SIGIO,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
  };
  for (const int s : kNamed) each(s);
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) each(s);
#endif
}

#endif  // ENDING_SIGNALS_H_
