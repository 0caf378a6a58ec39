/*
 * Runs the whole solver in-process on a fake platform and compares output and exit status with
 * known results. The shared case list goes through runToEnd at many read sizes, then through solve
 * with a Recorder that rebuilds the consumed input from the events it gets. Further tests give the
 * fake a fault, limited output room or an interrupt to end the run early, and one calls findRow on
 * a table filled by hand.
 */
#include "solver/root_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <numeric>
#include <random>
#include <optional>
#include <string>
#include <string_view>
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
    // The listed inputs are at most 40 bytes long, so the sizes go from one byte per read, where
    // CR and LF arrive separately and tokens are gathered across refills, to the whole input at
    // once.
    for (std::size_t chunk = 1; chunk <= 130; ++chunk) {
      const RunResult r = run(c.input, chunk);
      ASSERT_EQ(r.output, c.output) << c.name << ", " << chunk << " bytes per read";
      ASSERT_EQ(r.status, c.status) << c.name << ", " << chunk << " bytes per read";
    }
  }
}

// Keeps what a listener is told: the bytes of every event in order, each
// where the one before it ended, and the pairs.
class Recorder final : public SolveListener {
 public:
  void separators(std::uint64_t offset, std::string_view part, std::size_t) override { take(offset, part); }
  void token(const TokenRead& t) override { take(t.offset, t.bytes); }
  void lineSkip(const SkipRead& skip) override { take(skip.offset, skip.bytes); }
  // The 0x1A is not consumed, so its offset is checked but nothing is appended.
  void endOfText(std::uint64_t offset) override { EXPECT_EQ(offset, consumed.size()); }
  void rest(std::uint64_t offset, std::string_view rest) override {
    EXPECT_EQ(offset, consumed.size());
    unread = rest;
  }
  void pairCount(std::int16_t) override {}
  void pair(std::int32_t index, std::int16_t x, std::int16_t y, std::int32_t) override {
    // Holds because pairs are told in order from 1, and zeroPairs, which adds several entries,
    // ends the loop.
    EXPECT_EQ(index, static_cast<std::int32_t>(pairs.size()) + 1);
    pairs.push_back(std::to_string(x) + " " + std::to_string(y));
  }
  void zeroPairs(std::int32_t, std::int32_t count, std::int32_t) override { pairs.insert(pairs.end(), count, "0 0"); }

  std::string consumed;  // every event's bytes, in order
  std::string unread;  // what rest() was told
  std::vector<std::string> pairs;

 private:
  // Comparing the offset with the length so far catches a gap as well as an overlap. The bytes are
  // copied, since the view may point into a reader buffer that the next refill overwrites.
  void take(std::uint64_t offset, std::string_view part) {
    EXPECT_EQ(offset, consumed.size()) << "an event that does not start where the one before it ended";
    consumed += part;
  }
};

// A listener changes nothing in the run, and the events' bytes are the
// input the run consumed, with no gap.
TEST(RootCheck, AListenerIsToldOfEveryByteAndChangesNothing) {
  for (const SolverCase& c : solverCases()) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, SIZE_MAX}) {
      FakePlatform platform;
      platform.input = c.input;
      platform.chunk = chunk;
      Recorder recorder;
      RunResult r;
      try {
        // Goes through the SolveListener base, so the events are virtual calls here. The
        // platform's exit throws RunEnded, and only the handler fills r.
        solve(platform, &recorder);
      } catch (const RunEnded& end) {
        r = {platform.output, end.status};
      }
      EXPECT_EQ(r.output, c.output) << c.name << ", " << chunk;
      EXPECT_EQ(r.status, c.status) << c.name << ", " << chunk;
      EXPECT_EQ(recorder.consumed, c.input.substr(0, recorder.consumed.size())) << c.name << ", " << chunk;
      if (c.status == 0) {
        // The unread bytes are just those left in the reader's buffer, not the rest of the input,
        // so a prefix is compared. A run stopped by an error never gets to tellRest.
        EXPECT_EQ(recorder.consumed + recorder.unread, c.input.substr(0, recorder.consumed.size() + recorder.unread.size()))
            << c.name << ", " << chunk;
      }
    }
  }
}

TEST(RootCheck, FindRowGivesTheRowOrOnePastTheLast) {
  // On the heap because the two arrays take about 384 KiB, a lot for a test's stack.
  auto table = std::make_unique<NodeTable>();
  EXPECT_EQ(findRow(*table, 5), 1);
  table->count = 2;
  table->rows[1] = {-1, 0};
  // -1 is indexed by its unsigned 16-bit form, 0xFFFF.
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
  // The count line and the first pair fill exactly eight bytes, so the count's check passes and
  // the report names the check after a pair.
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
    // The report bypasses the buffer one byte per write, so the pieces are joined again. Equality
    // also shows that closing the output did not try the answer line a second time.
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
  // The run stops before an answer is buffered, so closing has nothing to write, and an interrupt
  // prints no report.
  EXPECT_EQ(r.output, "");
}

}  // namespace
}  // namespace solver
