// The POSIX platform itself, each case in a child process of its own, so
// that the signal state and standard handles it sets up are the child's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "solver/system_platform.h"

namespace solver {
namespace {

constexpr int kTimedOut = -1;

// Runs body in a child whose standard input is a pipe that stays open and
// empty, and returns the child's exit status; kTimedOut when it has not
// ended within 20 s (it is then killed), -2 when a signal ended it.
int inChild(int (*body)()) {
  int input[2];
  if (::pipe(input) != 0) return -3;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input[0], 0);
    ::_exit(body());
  }
  ::close(input[0]);
  int raw = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, &raw, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      ::close(input[1]);
      return kTimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(input[1]);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -2;
}

// In the child: an interrupt comes after the caller has asked for one and
// before the read waits. 0 when the read returns at once, with nothing read
// and the interrupt pending.
int readAfterAnInterrupt() {
  Platform& platform = systemPlatform();
  ::raise(SIGINT);
  char buffer[16];
  const Transfer got = platform.read(buffer);
  return got.bytes == 0 && got.error == 0 && platform.interruptPending() ? 0 : 1;
}

TEST(PosixPlatform, AnInterruptJustBeforeTheReadIsNotLost) {
  EXPECT_EQ(inChild(readAfterAnInterrupt), 0);
}

TEST(PosixPlatform, AnInterruptBeforeTheWaitWinsOverReadyInput) {
  // Under load the interrupt and the end of the input can both be waiting
  // by the time the read begins: the wait then reports ready input and
  // takes no signal. The interrupt came first, so it must still win, with
  // bytes to read and with the end of the input alike.
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "end of input" : "bytes to read");
    static bool writerClosed;
    writerClosed = closed;
    EXPECT_EQ(inChild([] {
                int ready[2];
                if (::pipe(ready) != 0) return 2;
                if (::write(ready[1], "3\r\n1 2\r\n", 8) != 8) return 2;
                if (writerClosed) ::close(ready[1]);
                ::dup2(ready[0], 0);
                return readAfterAnInterrupt();
              }),
              0);
  }
}

TEST(PosixPlatform, AFileSizeLimitIsAFullDisk) {
  EXPECT_EQ(inChild([] {
              char name[] = "/tmp/platform-posix-XXXXXX";
              const int fd = ::mkstemp(name);
              ::unlink(name);
              ::dup2(fd, 1);
              const rlimit limit{2, 2};
              ::setrlimit(RLIMIT_FSIZE, &limit);
              const Transfer done = systemPlatform().write(std::string_view("2 5\r\n"));
              return done.bytes == 2 && done.error != 0 && done.noSpace ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace solver
