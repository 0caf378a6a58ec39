#include "problem_package/tests.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "problem_package/scratch_folder_test.h"
#include "problem_package/sha256.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// An entry of a tests folder: a regular file of its bytes, or another kind.
struct Entry {
  enum class Kind { kFile, kFolder, kFifo, kLink };
  std::string name;
  std::string bytes{};  // a file's bytes, or where a link leads
  Kind kind = Kind::kFile;
};
using K = Entry::Kind;

// The lines of a text, in order, so that messages written in the order a
// folder lists its entries compare whole, whatever that order is.
std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// A folder of its own for each test, as the current folder while it lasts,
// so that messages name the tests folder as the setter gave it: "tests".
class TestsTest : public ScratchFolderTest {
 protected:
  TestsTest() : ScratchFolderTest("tests-test") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    if (HasFatalFailure()) return;
    options_.tests = "tests";
  }

  static void make(const Entry& e) {
    const fs::path at = fs::path("tests") / e.name;
    switch (e.kind) {
      case K::kFile: std::ofstream(at, std::ios::binary) << e.bytes; break;
      case K::kFolder: fs::create_directory(at); break;
      case K::kFifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
      case K::kLink: fs::create_symlink(e.bytes, at); break;
    }
  }

  Options options_;
};

constexpr char kPair[] = "1\r\n1 2\r\n";  // the solver answers 2 1
constexpr char kOtherPair[] = "1\r\n5 7\r\n";
constexpr char kNotPlain[] =
    "refused: a test's name takes only letters, digits, '_', '-' and '.', and starts with neither '.' nor '-'";

// Every regular file of the folder is a test, by its name without its
// extension, in order; each refusal names its file and why, every one in
// one run, and a test refused for its bytes shows the linter's findings.
TEST_F(TestsTest, EachFileIsATestByNameAndEachRefusalNamesItsFile) {
  const struct {
    const char* what;
    std::vector<Entry> entries;
    bool allowLow16;
    std::vector<std::string> taken;  // the tests' names; empty: refused
    std::string said;                // standard error, its lines in any order
  } rows[] = {
      {"tests by name, hidden files and folders skipped",
       {{"b.txt", kPair}, {"a.in", kOtherPair}, {"c", kPair}, {".hidden.in", kPair}, {"generators", "", K::kFolder}},
       false,
       {"a", "b", "c"},
       "tests/.hidden.in: skipped: a hidden file is no test\n"
       "tests/generators: skipped: a folder is no test\n"},
      {"a folder of no test", {{".gitkeep", ""}}, false, {},
       "tests/.gitkeep: skipped: a hidden file is no test\n"
       "problem-package: tests holds no test (every regular file in it but a hidden one is one)\n"},
      {"LF-only line ends", {{"tree.in", "3\n1 2\n1 3\n3 4\n"}}, false, {},
       "tests/tree.in:1: byte 1: warning: an LF alone ends no line: the line skip after the pair count goes on past 4 "
       "LF-only line end(s) to the end of the input, so every pair reads as (0, 0) [lf-alone]\n"
       "tests/tree.in:5: byte 14: warning: pairs 1 to 3 are announced but missing: each reads as (0, 0) "
       "[missing-pairs]\n"
       "tests/tree.in: 2 warnings; the solver answers 0 0\n"
       "tests/tree.in: refused: it has a warning\n"
       "tests/tree.in: fix: end every line with CR LF, e.g. sed -i 's/\\r*$/\\r/' 'tests/tree.in'\n"},
      {"a run-time error, and a warning beside it", {{"t.in", "2\r\n1 2\r\n3 $G\r\n"}, {"u.in", "1\r\n65537 3\r\n"}},
       false, {},
       "tests/t.in:3: byte 10: warning: \"$G\" is not a number within 32 bits: the solver stops with run-time error "
       "106, and its solution file will hold a report that no output can match [malformed-number]\n"
       "tests/t.in: 1 warning; the solver stops with \"Runtime error 106 at 0000:0002.\", exit status 106\n"
       "tests/t.in: refused: the solver stops with a run-time error on it\n"
       "tests/u.in:2: byte 3: warning: 65537 is kept as its low 16 bits, 1 [low-16]\n"
       "tests/u.in: 1 warning; the solver answers 2 1\n"
       "tests/u.in: refused: it has a warning (accept a kind on purpose with --allow KIND)\n"},
      {"a kind of warning allowed", {{"u.in", "1\r\n65537 3\r\n"}}, true, {"u"}, ""},
      {"one name twice", {{"a.in", kPair}, {"a.txt", kOtherPair}}, false, {},
       "tests/a.txt: refused: tests/a.in is the test a too\n"},
      {"names apart only in case", {{"a.in", kPair}, {"A.txt", kOtherPair}}, false, {},
       "tests/a.in: refused: its name differs from the test tests/A.txt only in case, one file where case is not told "
       "apart\n"},
      {"a name shown with its control bytes escaped", {{"a\x1B[2J\nb.in", kPair}}, false, {},
       std::string("tests/a\\x1B[2J\\x0Ab.in: ") + kNotPlain + "\n"},
      {"a name read as an option", {{"-rf.in", kPair}, {"a.in", kPair}}, false, {},
       std::string("tests/-rf.in: ") + kNotPlain + "\n"},
      {"a name Windows keeps", {{"COM0.in", kPair}}, false, {},
       "tests/COM0.in: refused: the name is one Windows keeps for a device\n"},
      {"a named pipe", {{"a.in", kPair}, {"t.in", "", K::kFifo}}, false, {},
       "tests/t.in: refused: a named pipe, not a test file\n"},
      {"a link to nothing", {{"a.in", kPair}, {"t.in", "nowhere", K::kLink}}, false, {},
       "tests/t.in: refused: a link to nothing, not a test file\n"},
      {"a loop of links", {{"a.in", kPair}, {"b.in", "c.in", K::kLink}, {"c.in", "b.in", K::kLink}}, false, {},
       "tests/b.in: refused: a loop of links, not a test file\n"
       "tests/c.in: refused: a loop of links, not a test file\n"},
      {"a link to a test", {{"a.in", kPair}, {"b.in", "a.in", K::kLink}}, false, {"a", "b"}, ""},
  };
  for (const auto& r : rows) {
    fs::remove_all("tests");
    fs::create_directory("tests");
    for (const Entry& e : r.entries) make(e);
    Options o = options_;
    o.allowed[static_cast<std::size_t>(testlint::Kind::kLow16)] = r.allowLow16;
    testing::internal::CaptureStderr();
    const std::optional<std::vector<problem_package::Test>> tests = takeTests(o);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sortedLines(said), sortedLines(r.said)) << r.what << ":\n" << said;
    std::vector<std::string> names;
    if (tests) {
      for (const problem_package::Test& t : *tests) names.push_back(t.name);
    }
    EXPECT_EQ(tests.has_value(), !r.taken.empty()) << r.what;
    EXPECT_EQ(names, r.taken) << r.what;
  }
}

// A test taken keeps the solver's answer and its input's hash, not its
// bytes: the package reads its file again, and refuses it if it changed.
TEST_F(TestsTest, ATestKeepsItsAnswerAndIsReadAgainAsChecked) {
  fs::create_directory("tests");
  make({"t.in", kPair});
  const std::optional<std::vector<problem_package::Test>> tests = takeTests(options_);
  ASSERT_TRUE(tests && tests->size() == 1);
  const problem_package::Test& t = tests->front();
  EXPECT_EQ(t.file, "tests/t.in");
  EXPECT_EQ(t.answer, "2 1\r\n");
  EXPECT_EQ(t.sha256, sha256Hex(kPair));
  EXPECT_EQ(t.input, "");
  EXPECT_EQ(inputOf(t), kPair);

  make({"t.in", kOtherPair});
  testing::internal::CaptureStderr();
  EXPECT_EQ(inputOf(t), std::nullopt);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(said.starts_with("tests/t.in: ")) << said;
}

// A test's bytes are kept once read, and the package reads no file again,
// only when no submission reads the files and the other tests come to no
// more than a quarter of the largest; otherwise each is read again when
// the package is written.
TEST_F(TestsTest, KeepsTheBytesReadOnlyWhereThePeakAllows) {
  // A valid test of one pair whose numbers `blanks` blanks part.
  const auto pair = [](std::size_t blanks) { return "1\r\n1 " + std::string(blanks, ' ') + "2\r\n"; };
  const struct {
    const char* what;
    bool noSubmissions;
    std::vector<std::string> tests;
    bool kept;
  } rows[] = {
      {"the rest within a quarter", true, {pair(4000), pair(1), pair(900)}, true},
      {"the rest past a quarter", true, {pair(4000), pair(1), pair(1000)}, false},
      {"submissions read the files", false, {pair(4000), pair(1)}, false},
  };
  for (const auto& r : rows) {
    fs::remove_all("tests");
    fs::create_directory("tests");
    for (std::size_t i = 0; i < r.tests.size(); ++i) make({std::to_string(i) + ".in", r.tests[i]});
    Options o = options_;
    o.noSubmissions = r.noSubmissions;
    const std::optional<std::vector<problem_package::Test>> taken = takeTests(o);
    ASSERT_TRUE(taken && taken->size() == r.tests.size()) << r.what;
    for (std::size_t i = 0; i < r.tests.size(); ++i) {
      const problem_package::Test& t = (*taken)[i];
      EXPECT_EQ(t.input, r.kept ? r.tests[i] : "") << r.what << ": test " << i;
      const PackageFile file = inputFile(t);
      EXPECT_EQ(file.from.empty(), r.kept) << r.what << ": test " << i;
      EXPECT_EQ(file.held.value_or("(none)"), r.kept ? r.tests[i] : "(none)") << r.what << ": test " << i;
    }
  }
}

// The sample: the bundled example as the test 1, or the file given by its
// name, refused as a test is.
TEST_F(TestsTest, TheSampleIsTheBundledExampleOrTheFileGiven) {
  std::ofstream("pairs.txt", std::ios::binary) << kOtherPair;
  std::ofstream(".b.txt", std::ios::binary) << kOtherPair;
  std::ofstream("empty.txt", std::ios::binary) << "";
  const struct {
    std::optional<fs::path> given;
    const char* name;    // the sample's name; null: refused
    const char* answer;  // the solver's
    std::string said;
  } rows[] = {
      {std::nullopt, "1", "4 1\r\n", ""},
      {"pairs.txt", "pairs", "2 5\r\n", ""},
      {".b.txt", nullptr, nullptr, std::string(".b.txt: ") + kNotPlain + "\n"},
      {"empty.txt", nullptr, nullptr,
       "empty.txt:1: byte 0: warning: the file holds no pair count: the solver reads no pair and answers 0 0 "
       "[missing-count]\n"
       "empty.txt: 1 warning; the solver answers 0 0\n"
       "empty.txt: refused: it has a warning (accept a kind on purpose with --allow KIND)\n"},
  };
  for (const auto& r : rows) {
    Options o = options_;
    o.sample = r.given;
    testing::internal::CaptureStderr();
    const std::optional<problem_package::Test> sample = takeSample(o);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string what = r.given ? r.given->string() : "the bundled example";
    EXPECT_EQ(said, r.said) << what;
    ASSERT_EQ(sample.has_value(), r.name != nullptr) << what;
    if (!sample) continue;
    EXPECT_EQ(sample->name, r.name) << what;
    EXPECT_EQ(sample->answer, r.answer) << what;
    EXPECT_EQ(inputOf(*sample).value_or("").starts_with(r.given ? "1\r\n5 7" : "3\r\n"), true) << what;
  }
}

}  // namespace
}  // namespace problem_package
