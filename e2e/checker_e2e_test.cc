// The built checker as a judge runs it: real files, exact report bytes,
// exit status 0 in every case.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checker/checker_cases.h"
#include "e2e/run_program.h"

namespace e2e {
namespace {

// Runs the checker on an output file and a solution file holding the bytes.
Ended judge(const std::string& output, const std::string& solution) {
  const TempFile out(output);
  const TempFile sol(solution);
  return run(kChecker, "", {"/nonexistent/input", out.path(), sol.path()});
}

TEST(CheckerProgram, JudgesEveryCaseExactly) {
  for (const checker::JudgeCase& c : checker::judgeCases()) {
    const Ended r = judge(c.output, c.solution);
    EXPECT_EQ(r.output, c.report) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
  }
}

// Every file of the hostile-output folders, judged against its solution.
TEST(CheckerProgram, HostileOutputsScoreAsTheirFolderSays) {
  const std::filesystem::path root = HOSTILE_OUTPUTS_DIR;
  const std::string solution = (root / "solution").string();
  for (const auto& [folder, report] : {std::pair{"never_10", std::string("0\nWrogn output \n")},
                                       std::pair{"always_10", checker::kCorrect}}) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      const Ended r = run(kChecker, "", {"/nonexistent/input", entry.path().string(), solution});
      EXPECT_EQ(r.output.substr(0, report.size()), report) << entry.path();
      EXPECT_EQ(r.status, 0) << entry.path();
      ++files;
    }
    EXPECT_GE(files, 10) << folder;
  }
}

TEST(CheckerProgram, WantsExactlyThreeArguments) {
  const TempFile good("4 1");
  for (const std::size_t count : {0, 1, 2, 4, 5}) {
    const std::vector<std::string> args(count, good.path());
    const Ended r = run(kChecker, "", args);
    EXPECT_EQ(r.output, "Argument error \n") << count << " arguments";
    EXPECT_EQ(r.status, 0) << count << " arguments";
  }
}

TEST(CheckerProgram, ReportsFilesThatCannotBeOpened) {
  const TempFile good("4 1");
  const std::string missing = good.path() + "-missing";
  const std::string directory = std::filesystem::temp_directory_path().string();
  struct Case {
    const char* name;
    std::string output;
    std::string solution;
    std::string report;
  };
  const Case cases[] = {
      {"output missing", missing, good.path(), "0\nCannot open output file " + missing + "\n"},
      {"both missing: only the output is named", missing, missing + "2", "0\nCannot open output file " + missing + "\n"},
      {"solution missing", good.path(), missing, "0\nCannot open solution file " + missing + "\n"},
      {"output is a directory", directory, good.path(), "0\nCannot open output file " + directory + "\n"},
      {"solution is a directory", good.path(), directory, "0\nCannot open solution file " + directory + "\n"},
  };
  for (const Case& c : cases) {
    const Ended r = run(kChecker, "", {missing, c.output, c.solution});
    EXPECT_EQ(r.output, c.report) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
  }
}

TEST(CheckerProgram, OpensAndNamesFilesInAnyScript) {
  const std::string name = "-\xd0\xbe\xd1\x82\xd0\xb2\xd0\xb5\xd1\x82-\xe7\xad\x94\xe6\xa1\x88-\xf0\x9f\x98\x80";  // -ответ-答案-😀
  const TempFile output("4 1", name);
  const TempFile solution("4 1\r\n", name + "-solution");
  EXPECT_EQ(run(kChecker, "", {"", output.path(), solution.path()}).output, checker::kCorrect);
  const std::string missing = output.path() + "-missing";
  EXPECT_EQ(run(kChecker, "", {"", missing, solution.path()}).output, "0\nCannot open output file " + missing + "\n");
}

TEST(CheckerProgram, ScoresSurviveAnUnwritableReport) {
  const TempFile good("4 1");
  EXPECT_EQ(run(kChecker, "", {"", good.path(), good.path()}, Output::kDevFull).status, 0);
  EXPECT_EQ(run(kChecker, "", {"", good.path(), good.path()}, Output::kClosed).status, 0);
}

}  // namespace
}  // namespace e2e
