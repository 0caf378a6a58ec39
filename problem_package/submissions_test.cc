#include "problem_package/submissions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "problem_package/scratch_folder_test.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, as the setter's current folder while
// it lasts; the submissions run on one test, the sample "1 2", whose answer
// is 2 1.
class SubmissionsTest : public ScratchFolderTest {
 protected:
  SubmissionsTest() : ScratchFolderTest("submissions-test") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directory(root_ / "tmp");
    judging_.compiler = "g++";
    judging_.compile = {60, 0, 0};
    judging_.run = {10, std::uint64_t{256} << 20, std::uint64_t{1} << 20};
    judging_.workParent = root_ / "tmp";
    sample_.name = "sample";
    sample_.input = "1\r\n1 2\r\n";
    sample_.answer = "2 1\r\n";
  }

  // Checks the one accepted source on the sample: what was kept, and what
  // was said.
  std::optional<Files> check(const std::string& source, std::string& said) {
    testing::internal::CaptureStderr();
    std::optional<Judgement> judged = checkSubmissions({{"submissions/accepted/a.cpp", {source}}}, {sample_}, judging_);
    said = testing::internal::GetCapturedStderr();
    if (!judged) return std::nullopt;
    return judged->kept;
  }

  Judging judging_;
  problem_package::Test sample_;
};

// The run's first process answers and exits, leaving a child, a child of
// that child and another child that wait for ever, each holding a FIFO open
// for writing. Once the check is over none is left: the FIFO has no writer.
TEST_F(SubmissionsTest, NoProcessOfARunOutlivesTheCheck) {
  const fs::path fifo = root_ / "held";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string source = R"(#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
int main() {
  if (open(")" + fifo.string() + R"(", O_WRONLY) < 0) return 1;
  std::fputs("2 1\n", stdout);
  std::fflush(stdout);
  if (fork() == 0) {
    fork();
    for (;;) pause();
  }
  if (fork() == 0) for (;;) pause();
}
)";
  std::string said;
  const std::optional<Files> kept = check(source, said);
  ASSERT_TRUE(kept) << said;
  EXPECT_EQ(kept->size(), 1u);
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "a process of the run still holds the FIFO";
  ::close(reader);
}

// A submission's current folder is an empty one of the work folder, never
// the setter's, and goes with it.
TEST_F(SubmissionsTest, ARunWritesIntoItsOwnFolder) {
  const std::string source = R"(#include <cstdio>
#include <fstream>
int main() {
  std::ofstream("dropped.txt") << "mine";
  if (!std::ifstream("dropped.txt")) return 1;
  std::fputs("2 1\n", stdout);
}
)";
  std::string said;
  ASSERT_TRUE(check(source, said)) << said;
  EXPECT_FALSE(fs::exists(root_ / "dropped.txt"));
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
}

// Runs the programs of a table in place of processes. A source's first
// line says what its program does, as words KIND@TEST (on that test) or
// KIND (on every other test; right when none is said): right (the test's
// answer, in 0.01 s of processor time), slow (so, in 4 s), wrong (0 0),
// crash, stall (stopped in wall time, having used no processor time, as a
// program that waits is), loaded (so while the wall-time stop is under
// four times the limit and two seconds, as a busy machine may stop it, then
// right), spin (exits, after more
// processor time than the limit), xcpu (ended by the processor-time
// limit), exit3, flood (ended at the output limit) and absent (cannot
// start); and how it builds: broken (the compiler fails, with a message),
// verbose (so, with more than 64 KiB of messages), stuck (the compiler
// stalls) or nocompiler. Each build is logged as "|", each run as the
// test's name; every one must start in an empty folder.
class FakeRunner final : public Runner {
 public:
  explicit FakeRunner(const std::vector<problem_package::Test>& tests) : tests_(tests) {}

  RunOutcome run(const std::vector<std::string>& argv, const Streams& streams, const fs::path& folder,
                 const RunLimits& limits) override {
    EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder)) << "a run starts in " << folder;
    if (argv.size() > 1) return build(argv, streams);
    const std::string input = read(streams.in);
    std::string name = "?";
    std::string answer;
    for (const problem_package::Test& t : tests_) {
      if (t.input == input) name = t.name, answer = t.answer;
    }
    log_ += " " + name;
    std::string kind;
    std::string elsewhere = "right";
    std::istringstream words(firstLine(read(argv[0])));
    for (std::string word; words >> word;) {
      const std::size_t at = word.find('@');
      if (at == std::string::npos) {
        elsewhere = word;
      } else if (word.substr(at + 1) == name) {
        kind = word.substr(0, at);
      }
    }
    if (kind.empty()) kind = elsewhere;
    if (kind == "loaded") kind = limits.wallSeconds < 4 * limits.seconds + 2 ? "stall" : "right";
    const bool answers = kind == "right" || kind == "slow" || kind == "spin";
    std::ofstream(streams.out, std::ios::binary) << (kind == "wrong" ? "0 0\r\n" : answers ? answer : "");
    if (kind == "crash") return {.signal = SIGSEGV};
    if (kind == "stall") return {.signal = SIGKILL, .seconds = 0.3, .stalled = true};
    if (kind == "spin") return {.status = 0, .seconds = limits.seconds + 0.5};
    if (kind == "xcpu") return {.signal = SIGXCPU, .seconds = limits.seconds + 1};
    if (kind == "exit3") return {.status = 3};
    if (kind == "flood") return {.signal = SIGXFSZ};
    if (kind == "absent") return {.startError = ENOENT};
    return {.status = 0, .seconds = kind == "slow" ? 4 : 0.01};
  }

  const std::string& log() const { return log_; }

 private:
  static std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

  // {compiler, flags..., "-o", PROGRAM, SOURCE}: the program is the source.
  RunOutcome build(const std::vector<std::string>& argv, const Streams& streams) {
    log_ += log_.empty() ? "|" : " |";
    const std::string source = read(argv.back());
    const std::string how = firstLine(source);
    if (how == "broken") std::ofstream(streams.out) << "a.cpp:1:1: error: 'broken' does not name a type\n";
    if (how == "verbose") std::ofstream(streams.out) << std::string((64 << 10) + 10, 'e');
    if (how == "broken" || how == "verbose") return {.status = 1};
    if (how == "stuck") return {.signal = SIGKILL, .stalled = true};
    if (how == "nocompiler") return {.startError = ENOENT};
    EXPECT_EQ(argv[argv.size() - 3], "-o");
    std::ofstream(argv[argv.size() - 2], std::ios::binary) << source;
    return {.status = 0};
  }

  const std::vector<problem_package::Test>& tests_;
  std::string log_;
};

// What the submissions' runs decide: what ships, what is said, which runs
// were made (the accepted one's end at the first test it does not pass, a
// wrong one's at its wrong answer or run-time error), each run's verdict,
// and the warning of a limit close to the slowest accepted run.
TEST_F(SubmissionsTest, TheRunsDecideWhatShipsAndWhatIsSaid) {
  const std::string a = "submissions/accepted/a.cpp";
  const std::string w = "submissions/wrong_answer/w.cpp";
  const std::string x = "submissions/wrong_answer/x.cpp";
  const std::string leftOut = " before a test shows its wrong answer, so a judge would not call it a wrong answer: ";
  const std::string build = " (set CXX to a C++20 compiler, or give --no-submissions)\n";
  // What is said of a run stopped in wall time, and run again with a stop
  // at `stop` seconds.
  const auto again = [](const std::string& path, const std::string& test, const std::string& stop) {
    return "problem-package: " + path + " is stopped in wall time on the test " + test +
           " after 0.30 s of processor time, under the limit: it runs again, stopped at " + stop + " s\n";
  };
  struct Row {
    const char* what;
    Files sources;
    std::optional<std::vector<std::string>> kept;  // nothing: the package is refused
    std::string said;
    std::string runs;
    std::string verdicts = "";  // each submission's, when given
    std::string warned = "";    // for the limit of 10 s
  };
  const Row rows[] = {
      {"the accepted one passes, a wrong one is told apart on the third test", {{a, {"right"}}, {w, {"wrong@t3"}}},
       {{a, w}}, "", "| sample t1 t2 t3 t4 | sample t1 t2 t3", "AC AC AC AC AC | AC AC AC WA -"},
      {"the accepted one crashes", {{a, {"crash@t2"}}}, std::nullopt,
       "problem-package: " + a + " is killed by signal 11 (Segmentation fault) on the test t2\n", "| sample t1 t2"},
      {"the accepted one is stopped in wall time on every run of a test", {{a, {"stall@t1"}}}, std::nullopt,
       again(a, "t1", "42") + again(a, "t1", "84") + "problem-package: " + a +
           " is stopped in wall time on the test t1 each of 3 times, under the time limit in processor time "
           "(0.30 s): it waits, or the machine is too busy to measure it\n",
       "| sample t1 t1 t1"},
      {"the accepted one is stopped in wall time once: it runs again with twice the time and passes", {{a, {"loaded@t2"}}}, {{a}},
       again(a, "t2", "42"), "| sample t1 t2 t2 t3 t4", "AC AC AC AC AC"},
      {"a slow accepted run: the limit is warned of, with the limit suggested", {{a, {"slow@t3"}}}, {{a}}, "",
       "| sample t1 t2 t3 t4", "AC AC AC AC AC",
       "problem-package: the time limit 10 s is less than 3 times the slowest accepted run (4.00 s, on t3), and a "
       "judge's machine may be slower: give --time-limit 12, or --time-limit-from-runs\n"},
      {"the accepted one takes more processor time than the limit", {{a, {"spin@t4"}}}, std::nullopt,
       "problem-package: " + a + " runs over the time limit on the test t4\n", "| sample t1 t2 t3 t4"},
      {"the accepted one meets the system's processor-time limit", {{a, {"xcpu@sample"}}}, std::nullopt,
       "problem-package: " + a + " runs over the time limit on the test sample\n", "| sample"},
      {"the accepted one exits with a status", {{a, {"exit3@t2"}}}, std::nullopt,
       "problem-package: " + a + " exits with status 3 on the test t2\n", "| sample t1 t2"},
      {"the accepted one writes past the output limit", {{a, {"flood@t1"}}}, std::nullopt,
       "problem-package: " + a + " writes more than 1 MiB of output on the test t1\n", "| sample t1"},
      {"the accepted one cannot start", {{a, {"absent"}}}, std::nullopt,
       "problem-package: " + a + " cannot be started: No such file or directory on the test sample\n", "| sample"},
      {"the accepted one answers otherwise on a test that relies on the solver's reading", {{a, {"wrong@t3"}}},
       std::nullopt,
       "problem-package: " + a + " gives a wrong answer on the test t3: it answers 0 0, the solver 5 1\n"
       "problem-package: it reads the test as a contestant's program does, by C++ stream input, not by the solver's "
       "DOS text rules, which this test relies on: [hex-number] number in the solver's $ hexadecimal notation\n"
       "problem-package: give --no-submissions to ship and run no submissions, or leave out the tests of that kind\n",
       "| sample t1 t2 t3"},
      {"the accepted one answers otherwise on a plain test", {{a, {"wrong@t1"}}}, std::nullopt,
       "problem-package: " + a + " gives a wrong answer on the test t1: it answers 0 0, the solver 3 1\n"
       "problem-package: it reads the test as a contestant's program does, by C++ stream input, not by the solver's "
       "DOS text rules\n"
       "problem-package: give --no-submissions to ship and run no submissions, or leave out this test\n",
       "| sample t1"},
      {"the accepted one fails, and the wrong ones are still judged",
       {{a, {"crash@sample"}}, {w, {"right\n// Told apart by: two roots\n"}}, {x, {"wrong@t4"}}}, std::nullopt,
       "problem-package: " + a + " is killed by signal 11 (Segmentation fault) on the test sample\n"
       "problem-package: no test tells " + w + " from a right answer: " + w + " is left out (add two roots)\n",
       "| sample | sample t1 t2 t3 t4 | sample t1 t2 t3 t4"},
      {"wrong ones that no test tells apart", {{a, {"right"}}, {w, {"right\n// Told apart by: two roots\n"}},
       {x, {"right\n"}}}, {{a}},
       "problem-package: no test tells " + w + " from a right answer: " + w + " is left out (add two roots)\n"
       "problem-package: no test tells " + x + " from a right answer: " + x + " is left out (add a test it gets "
       "wrong)\n",
       "| sample t1 t2 t3 t4 | sample t1 t2 t3 t4 | sample t1 t2 t3 t4"},
      {"a wrong one that crashes before a wrong answer, and one that only runs long",
       {{a, {"right"}}, {w, {"crash@t2 wrong@t3"}}, {x, {"spin@t1 xcpu@t3\n// Told apart by: a cycle\n"}}}, {{a}},
       "problem-package: " + w + " is killed by signal 11 (Segmentation fault) on the test t2" + leftOut + w +
           " is left out\n"
           "problem-package: no test tells " + x + " from a right answer (it runs over the time limit on the test "
           "t1): " + x + " is left out (add a cycle)\n",
       "| sample t1 t2 t3 t4 | sample t1 t2 | sample t1 t2 t3 t4", "AC AC AC AC AC | AC AC RTE - - | AC TLE AC TLE AC"},
      {"wrong ones that run long or are stopped in wall time before their wrong answer ship, told apart by it",
       {{a, {"right"}}, {w, {"spin@t1 wrong@t3"}}, {x, {"stall@t1 loaded@t2 wrong@t4"}}}, {{a, w, x}},
       again(x, "t1", "42") + again(x, "t1", "84") + again(x, "t2", "42"),
       "| sample t1 t2 t3 t4 | sample t1 t2 t3 | sample t1 t1 t1 t2 t2 t3 t4",
       "AC AC AC AC AC | AC TLE AC WA - | AC ?? AC AC WA"},
      {"one does not build", {{a, {"right"}}, {w, {"broken"}}, {x, {"right"}}}, std::nullopt,
       "a.cpp:1:1: error: 'broken' does not name a type\nproblem-package: " + w + " does not build with cc" + build,
       "| sample t1 t2 t3 t4 |"},
      {"its compiler says more than is shown", {{a, {"verbose"}}}, std::nullopt,
       std::string(64 << 10, 'e') + "\n...\nproblem-package: " + a + " does not build with cc" + build, "|"},
      {"its compile stalls", {{a, {"stuck"}}}, std::nullopt,
       "problem-package: " + a + " does not build with cc within 60 seconds" + build, "|"},
      {"its compiler cannot start", {{a, {"nocompiler"}}}, std::nullopt,
       "problem-package: " + a + " does not build with cc: it cannot be started (No such file or directory)" + build,
       "|"},
  };
  judging_.compiler = "cc";
  std::vector<problem_package::Test> tests = {sample_};
  for (int k = 1; k <= 4; ++k) {
    problem_package::Test t;
    t.name = "t" + std::to_string(k);
    t.input = "1\r\n1 " + std::to_string(k + 2) + "\r\n";
    t.answer = std::to_string(k + 2) + " 1\r\n";
    tests.push_back(t);
  }
  tests[3].findings[static_cast<std::size_t>(testlint::Kind::kHexNumber)] = 1;
  for (const Row& r : rows) {
    FakeRunner runner(tests);
    testing::internal::CaptureStderr();
    const std::optional<Judgement> judged = checkSubmissions(r.sources, tests, judging_, runner);
    const std::optional<Files> kept = judged ? std::optional<Files>(judged->kept) : std::nullopt;
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(kept.has_value(), r.kept.has_value()) << r.what << ": " << said;
    if (kept) {
      std::vector<std::string> paths;
      for (const auto& [path, file] : *kept) {
        paths.push_back(path);
        EXPECT_EQ(file.bytes, r.sources.at(path).bytes) << r.what;
      }
      EXPECT_EQ(paths, *r.kept) << r.what;
    }
    EXPECT_EQ(said, r.said) << r.what;
    EXPECT_EQ(runner.log(), r.runs) << r.what;
    if (judged && !r.verdicts.empty()) {
      std::string verdicts;
      for (const SubmissionRuns& runs : judged->runs) {
        if (!verdicts.empty()) verdicts += " |";
        for (const TestRun& run : runs.tests) verdicts += std::string(verdicts.empty() ? "" : " ") + verdictCode(run.verdict);
      }
      EXPECT_EQ(verdicts, r.verdicts) << r.what;
    }
    if (judged) {
      EXPECT_EQ(limitWarning(*judged, tests, 10000).value_or(""), r.warned) << r.what;
    }
    EXPECT_TRUE(fs::is_empty(root_ / "tmp")) << r.what;
  }
}

// The runs as the terminal shows them and the report beside the package
// holds them: a line for each submission with its verdict, the test that
// decides it and its slowest run, the tests it ran long on below it, and
// the slowest accepted run's margin; the report's table has every run.
TEST(RunsTableTest, ShowsEachSubmissionsVerdictAndTimes) {
  std::vector<problem_package::Test> tests(4);
  const char* names[] = {"sample", "big", "cycle|1", "tree"};
  for (std::size_t k = 0; k < tests.size(); ++k) tests[k].name = names[k];
  using V = Verdict;
  Judgement judged;
  judged.runs = {
      {"submissions/accepted/root_check.cpp", true,
       {{V::kAccepted, 0.01}, {V::kAccepted, 0.4}, {V::kAccepted, 0.02}, {V::kAccepted, 0.03}}, 4, true},
      {"submissions/wrong_answer/also_checks_connectivity.cpp", false,
       {{V::kAccepted, 0}, {V::kOverTime, 1.2}, {V::kWrongAnswer, 0.02}, {V::kNotRun, 0}}, 2, true},
      {"submissions/wrong_answer/x.cpp", false,
       {{V::kAccepted, 0}, {V::kUndecided, 0.3}, {V::kAccepted, 0.01}, {V::kAccepted, 0.01}}, 4, false},
  };
  EXPECT_EQ(runsTable(judged, tests, 1000),
            "problem-package: submissions on 4 tests, processor seconds, limit 1 s:\n"
            "  accepted/root_check.cpp: AC on every test; slowest 0.40 on big\n"
            "  wrong_answer/also_checks_connectivity.cpp: told apart by WA on cycle|1;\n"
            "      slowest 1.20 on big\n"
            "      TLE big 1.20\n"
            "  wrong_answer/x.cpp: left out: no test tells it apart; slowest 0.30 on big\n"
            "      ?? big 0.30\n"
            "problem-package: the slowest accepted run takes 0.40 s, on big: the limit is\n"
            "  0.60 s over it, 2.5 times it\n");
  EXPECT_EQ(runsReport(judged, tests, 1000),
            "# The jury submissions' runs\n\n"
            "The time limit is 1 s of processor time. Each time is the processor seconds of one run on the machine "
            "that made the package: the times change from run to run, and so this report is beside the package, "
            "not in it.\n\n"
            "The slowest accepted run takes 0.40 s, on big: the limit is 0.60 s over it, 2.5 times it. "
            "A limit under 3 times it is warned of; --time-limit-from-runs sets 2 s.\n\n"
            "## What tells each submission apart\n\n"
            "- accepted/root\\_check.cpp: AC on every test\n"
            "- wrong\\_answer/also\\_checks\\_connectivity.cpp: told apart by WA on cycle\\|1\n"
            "- wrong\\_answer/x.cpp: left out: no test tells it apart\n\n"
            "## Every submission on every test\n\n"
            "AC accepted, WA wrong answer, RTE run-time error, OLE output limit, TLE time limit, ?? stopped in wall "
            "time under the limit, - not run (its runs ended at an earlier test). The test that decides each "
            "submission is in bold.\n\n"
            "| Test | accepted/root\\_check.cpp | wrong\\_answer/also\\_checks\\_connectivity.cpp | "
            "wrong\\_answer/x.cpp |\n"
            "| --- | --- | --- | --- |\n"
            "| sample | AC 0.01 | AC 0.00 | AC 0.00 |\n"
            "| big | AC 0.40 | TLE 1.20 | ?? 0.30 |\n"
            "| cycle\\|1 | AC 0.02 | **WA 0.02** | AC 0.01 |\n"
            "| tree | AC 0.03 | - | AC 0.01 |\n");
  // The package's summary: what tells each apart, and never a time.
  EXPECT_EQ(runsSummary(judged, tests),
            "# What tells each jury submission apart\n\n"
            "Each submission was run on every test as a judge runs it; a wrong one is told apart by its answer "
            "alone. The times of the runs are in the report problem-package writes beside the package.\n\n"
            "- accepted/root\\_check.cpp: AC on every test\n"
            "- wrong\\_answer/also\\_checks\\_connectivity.cpp: told apart by WA on cycle\\|1\n"
            "- wrong\\_answer/x.cpp: left out: no test tells it apart\n");
}

// Judged within a lower limit, a run over it that passed is over time, and
// nothing else changes.
TEST(RunsTableTest, RunsJudgedWithinALowerLimit) {
  using V = Verdict;
  Judgement judged;
  judged.runs = {{"submissions/accepted/a.cpp", true, {{V::kAccepted, 0.3}, {V::kAccepted, 0.2}}, 2, true},
                 {"submissions/wrong_answer/w.cpp", false, {{V::kAccepted, 5}, {V::kWrongAnswer, 4}}, 1, true}};
  judgeWithin(judged, 1000);
  std::string verdicts;
  for (const SubmissionRuns& runs : judged.runs) {
    for (const TestRun& run : runs.tests) verdicts += std::string(verdictCode(run.verdict)) + " ";
  }
  EXPECT_EQ(verdicts, "AC AC TLE WA ");
  EXPECT_TRUE(judged.runs[1].shipped);
}

// The limit the runs suggest: the factor times the slowest accepted run,
// to the millisecond, rounded up to a whole second, from 1 s to 3599 s.
TEST(RunsTableTest, SuggestsALimitFromTheSlowestAcceptedRun) {
  const struct {
    double slowest;
    std::int32_t ms;
  } rows[] = {{0, 1000}, {0.2, 1000}, {0.334, 2000}, {0.3334, 2000}, {0.333, 1000}, {1.5, 5000}, {2000, 3599000}};
  for (const auto& r : rows) EXPECT_EQ(suggestedLimitMs(r.slowest), r.ms) << r.slowest;
}

}  // namespace
}  // namespace problem_package
