// The road of one test: the solver writes the solution file from the
// test's input, and the checker judges outputs against it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_program.h"

namespace e2e {
namespace {

std::string judge(const TempFile& input, const std::string& output, const TempFile& solution) {
  const TempFile out(output);
  const Ended r = run(kChecker, "", {input.path(), out.path(), solution.path()});
  EXPECT_EQ(r.status, 0);
  return r.output;
}

TEST(RoadOfOneTest, SolverAnswerJudgesContestantOutputs) {
  const TempFile input("3\r\n1 2\r\n1 3\r\n3 4\r\n");
  const TempFile solution(run(kSolver, "3\r\n1 2\r\n1 3\r\n3 4\r\n").output);
  EXPECT_EQ(solution.contents(), "4 1\r\n");
  EXPECT_EQ(judge(input, "4 1\n", solution), "10\nCorrect solution \n");
  EXPECT_EQ(judge(input, "1 4\n", solution), "0\nWrogn output \n1 4   4 1\n");
}

TEST(RoadOfOneTest, SolverErrorReportAsSolutionScoresNothing) {
  const Ended solved = run(kSolver, "1\r\n1 x\r\n");
  ASSERT_EQ(solved.status, 106);
  const TempFile input("1\r\n1 x\r\n");
  const TempFile solution(solved.output);
  for (const std::string output : {"", "0 0", "106 0", "Runtime error 106 at 0000:0002.\r\n"}) {
    EXPECT_EQ(judge(input, output, solution).substr(0, 2), "0\n") << output;
  }
}

}  // namespace
}  // namespace e2e
