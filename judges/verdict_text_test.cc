#include "judges/verdict_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "checker/checker_cases.h"
#include "checker/verdict.h"
#include "format_text/shown_text.h"

namespace judges {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with it.
class Folder {
 public:
  Folder() : path_(fs::temp_directory_path() / ("verdict-text-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string file(const std::string& name, const std::string& bytes) const {
    const fs::path path = path_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// The outcome a line starts with.
Outcome outcomeOfLine(const std::string& line) {
  if (line.starts_with("correct:")) return Outcome::kAccepted;
  if (line.starts_with("wrong answer:")) return Outcome::kWrongAnswer;
  if (line.starts_with("no output:")) return Outcome::kNoOutput;
  return Outcome::kJudgeError;
}

// Every case of the checker's table, judged and told as the front ends tell it.
TEST(VerdictText, TellsEachCaseOfTheCheckersTable) {
  for (const checker::JudgeCase& c : checker::judgeCases()) {
    const Folder f;
    const std::string output = f.file("output", c.output);
    const std::string answer = f.file("answer", c.solution);
    std::string expected = c.judged.explained;
    if (const auto at = expected.find(checker::kAnswerName); at != std::string::npos) {
      expected.replace(at, checker::kAnswerName.size(), format_text::shownText(answer));
    }
    const checker::Verdict v = checker::judge(output.c_str(), answer.c_str());
    EXPECT_EQ(explain(v, output, answer), expected) << c.name;
    EXPECT_EQ(outcomeOf(v), outcomeOfLine(expected)) << c.name;
  }
}

// The verdicts the checker's table cannot give: files that cannot be
// opened or read, and an output that is the answer file itself.
TEST(VerdictText, TellsFilesThatCannotBeOpenedOrRead) {
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string output = f.file("output", "4 1");
  const std::string missing = f.path("missing");
  // How the names show in a message (a Windows path's backslashes escaped).
  const auto q = [](const std::string& name) {
    std::string quoted = "\"";
    quoted += format_text::shownText(name);
    quoted += '"';
    return quoted;
  };
  const std::string cannotOpen = " cannot be opened (it is missing, or not a regular file or a pipe)";
  struct Case {
    const char* name;
    checker::Verdict verdict;
    std::string outputName;
    std::string answerName;
    Outcome outcome;
    std::string line;
  };
  const Case cases[] = {
      {"output missing", checker::judge(missing.c_str(), answer.c_str()), missing, answer, Outcome::kNoOutput,
       "no output: the output " + q(missing) + cannotOpen},
      {"answer missing", checker::judge(output.c_str(), missing.c_str()), output, missing, Outcome::kJudgeError,
       "judge error: the answer file " + q(missing) + cannotOpen},
      {"output is the answer", checker::judge(answer.c_str(), answer.c_str()), answer, answer, Outcome::kWrongAnswer,
       "wrong answer: the output " + q(answer) + " is the answer file itself"},
#ifndef _WIN32
      // A stream on a folder opens, and its first read fails.
      {"output's first read fails", checker::judge(std::fopen(f.path("").c_str(), "rb"), answer.c_str()),
       "standard input", answer, Outcome::kJudgeError,
       "judge error: the system failed to read the output \"standard input\""},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcomeOf(c.verdict), c.outcome) << c.name;
    EXPECT_EQ(explain(c.verdict, c.outputName, c.answerName), c.line) << c.name;
  }
}

}  // namespace
}  // namespace judges
