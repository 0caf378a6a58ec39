#include "problem_package/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// Each test in a folder of its own: the run's current folder `run`, its
// input `in` (one line) and its output `out`.
class ProcessRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/program-run-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "run");
    std::ofstream(root_ / "in") << "1 2\n";
  }
  void TearDown() override { fs::remove_all(root_); }

  RunOutcome shell(const std::string& script, const RunLimits& limits) {
    return runner_.run({"sh", "-c", script}, {root_ / "in", root_ / "out", root_ / "out"}, root_ / "run", limits);
  }
  std::string output() const {
    std::ifstream file(root_ / "out", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  fs::path root_;
  ProcessRunner runner_;
};

// How a run ends, as the system tells it, and what it wrote.
TEST_F(ProcessRunnerTest, ARunEndsAsTheSystemTellsIt) {
  struct Row {
    const char* what;
    std::string script;
    RunLimits limits;
    int status;
    int signal;
    std::string output;
  };
  const Row rows[] = {
      {"reads its input and exits", "read -r line; echo \"$line\"; exit 3", {}, 3, 0, "1 2\n"},
      {"crashes", "echo before; kill -SEGV $$", {}, -1, SIGSEGV, "before\n"},
      {"writes past the file-size limit", "exec head -c 100000 /dev/zero", {0, 0, 4096}, -1, SIGXFSZ,
       std::string(4096, '\0')},
      // The limits of a judge's sandbox, the run's folder and the only files
      // it has open: its standard streams.
      {"runs within the limits, in its folder",
       "ulimit -t; ulimit -v; ulimit -f; ulimit -c; pwd; ls /proc/$$/fd",
       {2.5, std::uint64_t{64} << 20, std::uint64_t{1} << 20},
       0,
       0,
       "4\n65536\n2048\n0\n" + (root_ / "run").string() + "\n0\n1\n2\n"},
  };
  // A core dump allowed here, so that the run's own limit shows.
  rlimit core{};
  ::getrlimit(RLIMIT_CORE, &core);
  const rlimit allowed = {core.rlim_max, core.rlim_max};
  ::setrlimit(RLIMIT_CORE, &allowed);
  for (const Row& r : rows) {
    const RunOutcome run = shell(r.script, r.limits);
    EXPECT_EQ(run.status, r.status) << r.what;
    EXPECT_EQ(run.signal, r.signal) << r.what;
    EXPECT_FALSE(run.stalled) << r.what;
    EXPECT_EQ(run.startError, 0) << r.what;
    EXPECT_EQ(output(), r.output) << r.what;
  }
  ::setrlimit(RLIMIT_CORE, &core);
}

// Started with SIGCHLD ignored, which has the system reap children unseen,
// the tool still learns how a run ended.
TEST_F(ProcessRunnerTest, ARunEndsAsToldWhenTheToolIgnoresChildren) {
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &old), 0);
  const RunOutcome run = shell("exit 3", {30, 0, 0});
  struct sigaction after {};
  ::sigaction(SIGCHLD, &old, &after);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(after.sa_handler, SIG_IGN) << "SIGCHLD is not as it was";
}

TEST_F(ProcessRunnerTest, AProgramThatCannotStartSaysWhy) {
  const RunOutcome run = runner_.run({(root_ / "missing").string()}, {root_ / "in", root_ / "out", root_ / "out"},
                              root_ / "run", {});
  EXPECT_EQ(run.startError, ENOENT);
  EXPECT_EQ(run.status, -1);
}

// A run that stalls is stopped at twice its limit and a second, its whole
// group with it: the child it started, which holds a FIFO open for writing
// (and wrote into it, so that it surely was started), is gone too.
TEST_F(ProcessRunnerTest, AStalledRunIsStoppedWithItsWholeGroup) {
  const fs::path fifo = root_ / "held";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const RunOutcome run = shell("exec 3>'" + fifo.string() + "'; sleep 600 & echo x >&3; exec sleep 600", {0.01, 0, 0});
  EXPECT_TRUE(run.stalled);
  EXPECT_EQ(run.signal, SIGKILL);
  EXPECT_TRUE(overTime(run, {0.01, 0, 0}));
  char bytes[2] = {};
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 2);
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 0) << "a process of the run still holds the FIFO";
  ::close(reader);
}

volatile std::sig_atomic_t interrupts = 0;
extern "C" void countInterrupt(int) { interrupts = interrupts + 1; }

// A signal whose handler returns, taken while the run is waited for, only
// starts the wait again. The run sends it once this process sleeps, which
// it does only in that wait, then ends as it would have.
TEST_F(ProcessRunnerTest, AnInterruptedWaitGoesOn) {
  struct sigaction handler {};
  struct sigaction old {};
  handler.sa_handler = countInterrupt;
  ::sigemptyset(&handler.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &handler, &old), 0);
  interrupts = 0;
  const RunOutcome run = shell(
      "while read -r _ _ state _ </proc/$PPID/stat && [ \"$state\" != S ]; do :; done; kill -USR1 $PPID; echo done",
      {30, 0, 0});
  ::sigaction(SIGUSR1, &old, nullptr);
  EXPECT_EQ(interrupts, 1);
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.stalled);
  EXPECT_EQ(output(), "done\n");
}

}  // namespace
}  // namespace problem_package
