// The built solver as a judge runs it: exact bytes in, exact bytes and exit
// status out, on real files, pipes and devices.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "e2e/run_program.h"
#include "solver/solver_cases.h"

namespace e2e {
namespace {

const std::string kSolver = SOLVER_PATH;

TEST(SolverProgram, AnswersEveryCaseExactly) {
  for (const solver::SolverCase& c : solver::solverCases()) {
    const Ended r = run(kSolver, c.input);
    EXPECT_EQ(r.output, c.output) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
}

TEST(SolverProgram, WritesTheAnswerToACharacterDevice) {
  EXPECT_EQ(run(kSolver, "1\r\n5 7\r\n", {}, Output::kDevNull).status, 0);
}

TEST(SolverProgram, ReportsAnAnswerThatCannotBeStored) {
  struct Case {
    const char* name;
    Output output;
    int status;
  };
  const Case cases[] = {
      {"/dev/full", Output::kDevFull, ENOSPC},
      {"closed standard output", Output::kClosed, EBADF},
      {"pipe with no reader", Output::kNoReader, EPIPE},
  };
  for (const Case& c : cases) {
    const Ended r = run(kSolver, "1\r\n5 7\r\n", {}, c.output);
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
}

// Waits until the child has read everything written to the pipe so far, so
// that it is known to be past its start-up and waiting in a read.
void waitUntilDrained(int readEnd) {
  for (int i = 0; i < 2000; ++i) {
    int unread = 0;
    if (::ioctl(readEnd, FIONREAD, &unread) == 0 && unread == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(SolverProgram, InterruptWhileWaitingForInputEndsWith255AndWritesNothing) {
  int in[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  Child child({kSolver, {}, in[0], Output::kPipe, false});
  ASSERT_EQ(::write(in[1], "2\r\n1 2\r\n", 8), 8);
  waitUntilDrained(in[0]);
  ::kill(child.pid(), SIGINT);
  const Ended r = child.wait();
  ::close(in[0]);
  ::close(in[1]);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.output, "");
}

TEST(SolverProgram, InterruptIgnoredAtStartStaysIgnored) {
  int in[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  Child child({kSolver, {}, in[0], Output::kPipe, true});
  ASSERT_EQ(::write(in[1], "1\r\n", 3), 3);
  waitUntilDrained(in[0]);
  ::kill(child.pid(), SIGINT);
  ASSERT_EQ(::write(in[1], "5 7\r\n", 5), 5);
  ::close(in[1]);
  const Ended r = child.wait();
  ::close(in[0]);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "2 5\r\n");
}

}  // namespace
}  // namespace e2e
