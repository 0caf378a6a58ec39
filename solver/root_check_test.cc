#include "solver/root_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "solver/fake_platform.h"
#include "solver/run_to_end.h"
#include "solver/solver_cases.h"

namespace solver {
namespace {

RunResult run(const std::string& input, std::size_t chunk = SIZE_MAX) {
  FakePlatform platform;
  platform.input = input;
  platform.chunk = chunk;
  return runToEnd(platform);
}

TEST(RootCheck, EveryCaseGivesItsAnswerWhateverTheReadSizes) {
  for (const SolverCase& c : solverCases()) {
    for (std::size_t chunk = 1; chunk <= 130; ++chunk) {
      const RunResult r = run(c.input, chunk);
      ASSERT_EQ(r.output, c.output) << c.name << ", " << chunk << " bytes per read";
      ASSERT_EQ(r.status, c.status) << c.name << ", " << chunk << " bytes per read";
    }
  }
}

TEST(RootCheck, FindRowGivesTheRowOrOnePastTheLast) {
  auto table = std::make_unique<NodeTable>();
  EXPECT_EQ(findRow(*table, 5), 1);
  table->count = 2;
  table->rows[1] = {-1, 0};
  table->rowOf[0xFFFF] = 1;
  table->rows[2] = {5, 1};
  table->rowOf[5] = 2;
  EXPECT_EQ(findRow(*table, -1), 1);
  EXPECT_EQ(findRow(*table, 5), 2);
  EXPECT_EQ(findRow(*table, 6), 3);
}

TEST(RootCheck, ReadErrorStopsTheRunWithItsCode) {
  FakePlatform platform;
  platform.input = "2\r\n1 2\r\n2 3\r\n";
  platform.chunk = 4;
  platform.readFault = FakeFault{8, EIO};
  const RunResult r = runToEnd(platform);
  EXPECT_EQ(r.output, "Runtime error 005 at 0000:0002.\r\n");
  EXPECT_EQ(r.status, EIO);
}

TEST(RootCheck, AnswerThatCannotBeStoredIsReported) {
  struct Case {
    const char* name;
    std::optional<std::size_t> room;
    std::optional<FakeFault> fault;
    int status;
    const char* report;
  };
  const Case cases[] = {
      {"disk full", std::nullopt, FakeFault{0, ENOSPC, true}, 101, "Runtime error 101 at 0000:0003.\r\n"},
      {"short write", 2, std::nullopt, 101, "Runtime error 101 at 0000:0003.\r\n"},
      {"closed pipe", std::nullopt, FakeFault{0, EPIPE}, EPIPE, "Runtime error 032 at 0000:0003.\r\n"},
      {"closed handle", std::nullopt, FakeFault{0, EBADF}, EBADF, "Runtime error 009 at 0000:0003.\r\n"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.input = "1\r\n5 7\r\n";
    platform.outputRoom = c.room;
    platform.writeFault = c.fault;
    const RunResult r = runToEnd(platform);
    EXPECT_EQ(r.status, c.status) << c.name;
    // The whole report is attempted after the failed answer line, with the
    // location of the check that follows the answer.
    ASSERT_GE(platform.writes.size(), 2u) << c.name;
    EXPECT_EQ(platform.writes[0], "2 5\r\n") << c.name;
    const std::string report =
        std::accumulate(platform.writes.begin() + 1, platform.writes.end(), std::string());
    EXPECT_EQ(report, c.report) << c.name;
  }
}

TEST(RootCheck, InterruptWhileWaitingForInputWritesNothing) {
  FakePlatform platform;
  platform.input = "2\r\n1 2\r\n2 3\r\n";
  platform.interruptAt = 8;
  const RunResult r = runToEnd(platform);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.output, "");
}

}  // namespace
}  // namespace solver
