// The built checker as a judge runs it: real files, exact report bytes,
// exit status 0 in every case.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace e2e {
namespace {

const std::string kChecker = CHECKER_PATH;

std::string wrong(const std::string& numbers) { return "0\nWrogn output \n" + numbers + "\n"; }
const std::string kCorrect = "10\nCorrect solution \n";

struct JudgeCase {
  const char* name;
  std::string output;
  std::string solution;
  std::string report;
};

// Runs the checker on an output file and a solution file holding the bytes.
Ended judge(const std::string& output, const std::string& solution) {
  const TempFile out(output);
  const TempFile sol(solution);
  return run(kChecker, "", {"/nonexistent/input", out.path(), sol.path()});
}

TEST(CheckerProgram, JudgesEveryCaseExactly) {
  const JudgeCase cases[] = {
      {"same_numbers_crlf", "4 1", "4 1\r\n", kCorrect},
      {"same_numbers_lf", "4 1\n", "4 1\n", kCorrect},
      {"numbers_after_the_second_are_ignored", "4 1 7 8", "4 1\r\n", kCorrect},
      {"no_answer_no_root", "0 0\r\n", "0 0\r\n", kCorrect},
      {"negative_root", "-3 2", "-3 2\r\n", kCorrect},
      {"numeric_comparison", "+4\r\n\t01", "4 1\r\n", kCorrect},
      {"line_ends_do_not_matter", "4\n\n\n1", "4 1\r\n", kCorrect},
      {"reversed", "1 4", "4 1\r\n", wrong("1 4   4 1")},
      {"second_differs", "4 2", "4 1\r\n", wrong("4 2   4 1")},
      {"empty_output", "", "4 1\r\n", wrong("? ?   4 1")},
      {"empty_output_against_no_root", "", "0 0\r\n", wrong("? ?   0 0")},
      {"one_number", "4", "4 1\r\n", wrong("4 ?   4 1")},
      {"token_not_a_number", "4 x", "4 1\r\n", wrong("4 ?   4 1")},
      {"failed_read_fails_the_rest", "x 1", "4 1\r\n", wrong("? ?   4 1")},
      {"decimal_point", "4.0 1", "4 1\r\n", wrong("4 ?   4 1")},
      {"beyond_32_bits_does_not_wrap", "4 4294967297", "4 1\r\n", wrong("4 ?   4 1")},
      {"beyond_32_bits_positive", "2147483648 1", "-2147483648 1\r\n", wrong("? ?   -2147483648 1")},
      {"extremes", "2147483647 -2147483648", "2147483647 -2147483648", kCorrect},
      {"nul_bytes", std::string("4\0 1", 4), "4 1\r\n", wrong("4 ?   4 1")},
      {"high_bytes", "4 \x80\xff", "4 1\r\n", wrong("4 ?   4 1")},
      {"byte_order_mark", "\xEF\xBB\xBF" "4 1", "4 1\r\n", wrong("? ?   4 1")},
      {"end_of_text_byte_is_not_white_space", "4\x1A 1", "4 1\r\n", wrong("4 ?   4 1")},
      {"solution_runtime_error_report", "0 0", "Runtime error 106 at 0000:0002.\r\n", wrong("0 0   ? ?")},
      {"solution_empty", "0 0", "", wrong("0 0   ? ?")},
      {"solution_one_number", "4 1", "4", wrong("4 1   4 ?")},
  };
  for (const JudgeCase& c : cases) {
    const Ended r = judge(c.output, c.solution);
    EXPECT_EQ(r.output, c.report) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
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

TEST(CheckerProgram, ScoresSurviveAnUnwritableReport) {
  const TempFile good("4 1");
  EXPECT_EQ(run(kChecker, "", {"", good.path(), good.path()}, Output::kDevFull).status, 0);
  EXPECT_EQ(run(kChecker, "", {"", good.path(), good.path()}, Output::kClosed).status, 0);
}

}  // namespace
}  // namespace e2e
