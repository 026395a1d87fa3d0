/*
 * Runs a program as a child process with chosen standard streams, limits, user and environment,
 * and returns what it wrote and how it ended. The parent opens the descriptors before the fork;
 * the child applies the settings, moves the descriptors to 0, 1 and 2 and calls execv. The parent
 * then closes its copies of the child's ends, reads both pipes in one poll loop until they close
 * or time runs out, and reaps the child. Input comes from a file, so the parent need not write
 * while it reads.
 */
#include "run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

int input_file(const std::string& input) {
  char name[] = "/tmp/avl-input-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return -1;
  // The file lives on while a descriptor is open, so it needs no later cleanup.
  unlink(name);
  size_t done = 0;
  while (done < input.size()) {
    ssize_t n = write(fd, input.data() + done, input.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The child shares this file offset; without the rewind it would start at the end and read
  // nothing.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// In the child: puts `fd` at `target`, or closes `target` when `fd` < 0.
void place(int fd, int target) {
  if (fd < 0) {
    close(target);
  } else if (fd != target) {
    dup2(fd, target);
    close(fd);
  }
}

// Opens a pipe for a child's stream: `size` bytes (0: the system's default),
// its write end non-blocking if asked, and its read end closed when nobody is
// to read it. Returns false when no pipe could be made.
bool open_pipe(int ends[2], int size, bool nonblocking, bool reader_gone) {
  if (pipe(ends) != 0) return false;
  if (size > 0) fcntl(ends[1], F_SETPIPE_SZ, size);
  // The flag belongs to the open pipe end and not to the descriptor number, so it survives the
  // child's dup2 and execv.
  if (nonblocking) fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  if (reader_gone) {
    close(ends[0]);
    ends[0] = -1;
  }
  return true;
}

}  // namespace

ProgramRun run_program(const std::string& path, const std::string& input,
                       const Surroundings& where) {
  using Input = Surroundings::Input;
  using Output = Surroundings::Output;
  ProgramRun run;
  // Left at -1 for the other input kinds, which makes `place` close the child's standard input.
  int in = -1;
  if (where.input == Input::file) in = input_file(input);
  if (where.input == Input::directory) in = open("/", O_RDONLY | O_DIRECTORY);
  using Error = Surroundings::Error;
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (where.error == Error::pipe || where.error == Error::reader_gone) {
    if (!open_pipe(err, where.error_pipe_size, where.nonblocking_error,
                   where.error == Error::reader_gone)) {
      return run;
    }
  } else if (where.error == Error::full) {
    // Writes to /dev/full fail as on a full disk.
    err[1] = open("/dev/full", O_WRONLY);
  } else if (where.error == Error::size_limited) {
    char name[] = "/tmp/avl-trace-XXXXXX";
    err[1] = mkstemp(name);
    unlink(name);
  }
  if (where.output == Output::pipe || where.output == Output::reader_gone ||
      where.output == Output::reader_gone_signalled) {
    if (!open_pipe(out, where.pipe_size, where.nonblocking_output, where.output != Output::pipe)) {
      return run;
    }
  } else if (where.output == Output::full) {
    out[1] = open("/dev/full", O_WRONLY);
  }

  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : where.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (where.new_session) setsid();
    // An ignored signal stays ignored across execv, so writing to the closed pipe gives an error.
    // With the default action it kills the program.
    if (where.output == Output::reader_gone) signal(SIGPIPE, SIG_IGN);
    if (where.output == Output::reader_gone_signalled) signal(SIGPIPE, SIG_DFL);
    if (where.error == Error::size_limited) {
      const rlimit limit{static_cast<rlim_t>(where.error_size_limit),
                         static_cast<rlim_t>(where.error_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const auto& [resource, value] : where.limits) {
      const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
      setrlimit(resource, &limit);
    }
    // Groups go first, because after setuid the process no longer has the right to change them.
    if (where.as_nobody && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(126);
    }
    for (const auto& [name, value] : where.environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // A read end left open in the child would count as a reader of its own pipe and hide that the
    // real one is gone.
    if (out[0] >= 0) close(out[0]);
    if (err[0] >= 0) close(err[0]);
    // Move the ends out of the way first, so that no dup2 overwrites another.
    const int moved_in = in >= 0 ? fcntl(in, F_DUPFD, 10) : -1;
    const int moved_out = out[1] >= 0 ? fcntl(out[1], F_DUPFD, 10) : -1;
    // Sharing one pipe keeps both streams in the order written, all in `run.out`.
    const int err_fd = where.error_into_output ? out[1] : err[1];
    const int moved_err = err_fd >= 0 ? fcntl(err_fd, F_DUPFD, 10) : -1;
    place(moved_in, 0);
    place(moved_out, 1);
    place(moved_err, 2);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  if (in >= 0) close(in);
  // The pipes report their end only when the last write end is closed, this copy included.
  if (out[1] >= 0) close(out[1]);
  if (err[1] >= 0) close(err[1]);
  if (pid < 0) {
    if (out[0] >= 0) close(out[0]);
    if (err[0] >= 0) close(err[0]);
    return run;
  }
  // Leaving the pipe unread lets it fill up, so the child meets a slow reader. The deadline starts
  // only after this wait.
  if (where.drain_delay_ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(where.drain_delay_ms));
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(where.timeout_ms);
  // poll skips negative descriptors, so streams without a pipe need no special case.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_count = (out[0] >= 0 ? 1 : 0) + (err[0] >= 0 ? 1 : 0);
  char buf[1 << 16];
  while (open_count > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // An interrupted call is retried with the time left worked out anew.
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up may come without POLLIN; any event leads to a read, and a result of 0 closes the
      // stream.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) run.signal = WTERMSIG(wstatus);
  return run;
}
