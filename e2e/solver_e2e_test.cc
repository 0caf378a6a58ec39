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

// Whether the process has mapped the program file: under a launcher the
// process starts as the launcher and becomes the program later.
bool isLoaded(pid_t pid, const std::string& program) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const std::string name = program.substr(program.rfind('/') + 1);
  for (std::string line; std::getline(maps, line);) {
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) return true;
  }
  return false;
}

// The processor time the process has used, in clock ticks.
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));  // after the command name
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Waits until the process has used no processor time for half a second.
void waitUntilIdle(pid_t pid) {
  long last = cpuTicks(pid);
  int quiet = 0;
  for (int i = 0; i < 400 && quiet < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long now = cpuTicks(pid);
    quiet = now == last ? quiet + 1 : 0;
    last = now;
  }
}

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
  Child child({kSolver, {}, terminal.programSide()});
  // The solver is waiting in a read once its program is loaded, the pair
  // count is taken from the terminal and the process has stopped using the
  // processor. Under Wine the console takes the bytes from the terminal as
  // it starts, before the program's own start-up has set its Ctrl-C
  // handler, so the bytes alone do not tell; a signal before that handler
  // ends the process at once.
  ASSERT_EQ(::write(terminal.testSide(), "2\r", 2), 2);
  for (int i = 0; i < 4000 && !(isLoaded(child.pid(), kSolver) && terminal.unread() == 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  waitUntilIdle(child.pid());
  // Much of Wine's start-up runs in its server, not in the process, so under
  // Wine idle does not yet mean started either: a margin for a loaded machine.
  if (kWindowsPrograms) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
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
    for (int i = 0; i < 2000; ++i) {
      int unread = 0;
      if (::ioctl(in_[0], FIONREAD, &unread) == 0 && unread == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
