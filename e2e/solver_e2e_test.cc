// The built solver as a judge runs it: exact bytes in, exact bytes and exit
// status out, on real files, pipes and devices.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <optional>
#include <string_view>
#include <thread>

#include "e2e/run_program.h"
#include "solver/solver_cases.h"

namespace e2e {
namespace {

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
  // The system's error numbers: /dev/full is a character device, so its
  // full-disk error keeps the system's number. Under Wine a closed handle is
  // an invalid handle (6), and a pipe with no reader is being closed (233).
  struct Case {
    const char* name;
    Output output;
    int status;
  };
  const Case cases[] = {
      {"/dev/full", Output::kDevFull, kWindowsPrograms ? 112 : ENOSPC},
      {"closed standard output", Output::kClosed, kWindowsPrograms ? 6 : EBADF},
      {"pipe with no reader", Output::kNoReader, kWindowsPrograms ? 233 : EPIPE},
  };
  for (const Case& c : cases) {
    const Ended r = run(kSolver, "1\r\n5 7\r\n", {}, c.output);
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
}

// A regular file that stores no more is a full disk, whatever the system's
// number for it: no space on its file system, or a file-size limit.
TEST(SolverProgram, ReportsAFileThatStoresNoMoreAsAFullDisk) {
  const Ended full = run(kSolver, "1\r\n5 7\r\n", {}, Output::kFullFileSystem);
  if (full.status == kNoPrivateFileSystem) GTEST_SKIP() << "no mount namespace for a full file system here";
  EXPECT_EQ(full.signal, 0);
  EXPECT_EQ(full.status, 101);

  if (kWindowsPrograms) return;  // a POSIX resource limit
  const TempFile in("1\r\n5 7\r\n");
  const TempFile out("");
  const int inFd = ::open(in.path().c_str(), O_RDONLY | O_CLOEXEC);
  const int outFd = ::open(out.path().c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(inFd, 0);
  ASSERT_GE(outFd, 0);
  Launch launch{kSolver, {}, inFd, Output::kGiven, false, outFd};
  launch.fileSizeLimit = 2;
  Child child(launch);
  ::close(inFd);
  ::close(outFd);
  const Ended limited = child.wait();
  EXPECT_EQ(limited.signal, 0);
  EXPECT_EQ(limited.status, 101);
  EXPECT_EQ(out.contents(), "2 ");
}

// The /proc/PID/status line that starts with `key`, or "".
std::string statusLine(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(key)) return line.substr(key.size());
  }
  return "";
}

// Whether the process has a handler of its own for SIGINT.
bool catchesInterrupt(pid_t pid) {
  const std::string mask = statusLine(pid, "SigCgt:");
  return !mask.empty() && (std::stoull(mask, nullptr, 16) >> (SIGINT - 1) & 1) != 0;
}

// Whether the process is waiting (state S): for a started solver, in a read.
bool isSleeping(pid_t pid) { return statusLine(pid, "State:").find('S') != std::string::npos; }

// A solver on a terminal: a console, on Windows.
TEST(SolverOnTerminal, WritesTheAnswerToTheTerminal) {
  const TempFile in("1\r\n5 7\r\n");
  const int fd = ::open(in.path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  Terminal terminal;
  Child child({kSolver, {}, fd, Output::kGiven, false, terminal.programSide()});
  ::close(fd);
  EXPECT_NE(terminal.readUntil("2 5\r\n").find("2 5\r\n"), std::string::npos);
  EXPECT_EQ(child.wait().status, 0);
}

TEST(SolverOnTerminal, InterruptWhileWaitingForInputEndsWith255AndWritesNothing) {
  Terminal terminal;
  // The interrupt is sent once the solver waits in a read, its handler set
  // before that read.
  if (kWindowsPrograms) {
    // Under Wine the console takes the terminal's bytes as soon as it
    // starts, before the program has set its Ctrl-C handler, and echoes a
    // typed byte on the console's output only while the program waits in a
    // read: the echo is the sign. The byte is no line yet, so it is never
    // delivered; the solver's output is the console, where it must add no
    // line.
    Child child({kSolver, {}, terminal.programSide(), Output::kGiven, false, terminal.programSide()});
    ASSERT_EQ(::write(terminal.testSide(), "z", 1), 1);
    ASSERT_NE(terminal.readUntil("z").find('z'), std::string::npos) << "the console never echoed";
    ::kill(child.pid(), SIGINT);
    const Ended r = child.wait();
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(terminal.readAvailable().find('\n'), std::string::npos);
    return;
  }
  // A POSIX solver has set its handler once the system shows it, and waits
  // in a read once it sleeps with the pair count taken.
  Child child({kSolver, {}, terminal.programSide()});
  ASSERT_EQ(::write(terminal.testSide(), "2\r", 2), 2);
  bool waiting = false;
  for (int i = 0; i < 4000 && !waiting; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    waiting = catchesInterrupt(child.pid()) && isSleeping(child.pid()) && terminal.unread() == 0;
  }
  ASSERT_TRUE(waiting) << "the solver never waited for input";
  ::kill(child.pid(), SIGINT);
  const Ended r = child.wait();
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.output, "");
}

// A solver whose standard input is a pipe that the test writes to.
class SolverOnPipe : public ::testing::Test {
 protected:
  // Without a console a Windows program gets no Ctrl-C from a signal, and
  // there is no ignored SIGINT to inherit: SolverOnTerminal holds the
  // interrupt there.
  void SetUp() override {
    if (kWindowsPrograms) GTEST_SKIP() << "POSIX signals on a pipe";
  }

  ~SolverOnPipe() override {
    closeInput();
    ::close(in_[0]);
  }

  // Starts the solver, sends it `first`, and returns once it has read that:
  // it is then past its start-up and waiting in a read.
  void start(bool ignoreInterrupt, std::string_view first) {
    ASSERT_EQ(::pipe2(in_, O_CLOEXEC), 0);
    child_.emplace(Launch{kSolver, {}, in_[0], Output::kPipe, ignoreInterrupt});
    send(first);
    // The solver sets its handler before its first read, so once it has
    // taken the bytes an interrupt can only find it reading or about to.
    int unread = -1;
    for (int i = 0; i < 4000 && !(::ioctl(in_[0], FIONREAD, &unread) == 0 && unread == 0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(unread, 0) << "the solver never read its first bytes";
  }

  void send(std::string_view bytes) {
    ASSERT_EQ(::write(in_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void interrupt() { ::kill(child_->pid(), SIGINT); }

  void closeInput() {
    if (in_[1] >= 0) ::close(in_[1]);
    in_[1] = -1;
  }

  Ended wait() { return child_->wait(); }

 private:
  int in_[2] = {-1, -1};
  std::optional<Child> child_;
};

TEST_F(SolverOnPipe, InterruptWhileWaitingForInputEndsWith255AndWritesNothing) {
  start(false, "2\r\n1 2\r\n");
  interrupt();
  const Ended r = wait();
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.output, "");
}

TEST_F(SolverOnPipe, InterruptIgnoredAtStartStaysIgnored) {
  start(true, "1\r\n");
  interrupt();
  send("5 7\r\n");
  closeInput();
  const Ended r = wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "2 5\r\n");
}

}  // namespace
}  // namespace e2e
