// Waiting for a test's child process, for tests that fork one.
#ifndef CHILD_PROCESS_H_
#define CHILD_PROCESS_H_

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Waits for `child` to end and returns its status; one that has not ended in
// a minute is killed, so that a fault that keeps it going fails the test
// instead of holding it.
inline int ended_within_a_minute(pid_t child) {
  int status = 0;
  for (int tenths = 0; waitpid(child, &status, WNOHANG) == 0; ++tenths) {
    if (tenths == 600) kill(child, SIGKILL);
    usleep(100000);
  }
  return status;
}

#endif  // CHILD_PROCESS_H_
