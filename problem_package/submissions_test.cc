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

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, as the setter's current folder while
// it lasts; the submissions run on one test, the sample "1 2", whose answer
// is 2 1.
class SubmissionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/submissions-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(root_);
    fs::create_directory(root_ / "tmp");
    judging_.compiler = "g++";
    judging_.compile = {60, 0, 0};
    judging_.run = {10, std::uint64_t{256} << 20, std::uint64_t{1} << 20};
    judging_.workParent = root_ / "tmp";
    sample_.name = "sample";
    sample_.input = "1\r\n1 2\r\n";
    sample_.answer = "2 1\r\n";
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  // Checks the one accepted source on the sample: what was kept, and what
  // was said.
  std::optional<Files> check(const std::string& source, std::string& said) {
    testing::internal::CaptureStderr();
    std::optional<Files> kept = checkSubmissions({{"submissions/accepted/a.cpp", {source}}}, {sample_}, judging_);
    said = testing::internal::GetCapturedStderr();
    return kept;
  }

  fs::path root_;
  fs::path previous_;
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
// answer), wrong (0 0), crash, stall, spin (exits, after more processor
// time than the limit), xcpu (ended by the processor-time limit), exit3,
// flood (ended at the output limit) and absent (cannot start); and how it
// builds: broken (the compiler fails, with a message), verbose (so, with
// more than 64 KiB of messages), stuck (the compiler stalls) or nocompiler.
// Each build is logged as "|", each run as the test's name; every one must
// start in an empty folder.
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
    const bool answers = kind == "right" || kind == "spin";
    std::ofstream(streams.out, std::ios::binary) << (kind == "wrong" ? "0 0\r\n" : answers ? answer : "");
    if (kind == "crash") return {.signal = SIGSEGV};
    if (kind == "stall") return {.signal = SIGKILL, .stalled = true};
    if (kind == "spin") return {.status = 0, .seconds = limits.seconds + 0.5};
    if (kind == "xcpu") return {.signal = SIGXCPU};
    if (kind == "exit3") return {.status = 3};
    if (kind == "flood") return {.signal = SIGXFSZ};
    if (kind == "absent") return {.startError = ENOENT};
    return {.status = 0};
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

// What the submissions' runs decide: what ships, what is said, and which
// runs were made (the first test a submission does not pass ends its runs).
TEST_F(SubmissionsTest, TheRunsDecideWhatShipsAndWhatIsSaid) {
  const std::string a = "submissions/accepted/a.cpp";
  const std::string w = "submissions/wrong_answer/w.cpp";
  const std::string x = "submissions/wrong_answer/x.cpp";
  const std::string leftOut = " before a test shows its wrong answer, so a judge would not call it a wrong answer: ";
  const std::string build = " (set CXX to a C++20 compiler, or give --no-submissions)\n";
  struct Row {
    const char* what;
    Files sources;
    std::optional<std::vector<std::string>> kept;  // nothing: the package is refused
    std::string said;
    std::string runs;
  };
  const Row rows[] = {
      {"the accepted one passes, a wrong one is told apart on the third test", {{a, {"right"}}, {w, {"wrong@t3"}}},
       {{a, w}}, "", "| sample t1 t2 t3 t4 | sample t1 t2 t3"},
      {"the accepted one crashes", {{a, {"crash@t2"}}}, std::nullopt,
       "problem-package: " + a + " is killed by signal 11 (Segmentation fault) on the test t2\n", "| sample t1 t2"},
      {"the accepted one stalls", {{a, {"stall@t1"}}}, std::nullopt,
       "problem-package: " + a + " runs over the time limit on the test t1\n", "| sample t1"},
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
      {"wrong ones that crash or stall before a wrong answer",
       {{a, {"right"}}, {w, {"crash@t2 wrong@t3"}}, {x, {"wrong@t4 stall@t1"}}}, {{a}},
       "problem-package: " + w + " is killed by signal 11 (Segmentation fault) on the test t2" + leftOut + w +
           " is left out\n"
           "problem-package: " + x + " runs over the time limit on the test t1" + leftOut + x + " is left out\n",
       "| sample t1 t2 t3 t4 | sample t1 t2 | sample t1"},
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
    const std::optional<Files> kept = checkSubmissions(r.sources, tests, judging_, runner);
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
    EXPECT_TRUE(fs::is_empty(root_ / "tmp")) << r.what;
  }
}

}  // namespace
}  // namespace problem_package
