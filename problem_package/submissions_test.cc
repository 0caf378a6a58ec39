#include "problem_package/submissions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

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

// The accepted submission failing refuses the package with what it did and,
// for a wrong answer, why and the way out.
TEST_F(SubmissionsTest, TheAcceptedOneFailingIsToldWithTheReason) {
  const fs::path compiler = root_ / "stalls";
  std::ofstream(compiler) << "#!/bin/sh\nexec sleep 600\n";
  fs::permissions(compiler, fs::perms::owner_all);
  std::string accepted;
  for (const auto& [path, file] : bundledSubmissions()) {
    if (path.starts_with("submissions/accepted/")) accepted = file.bytes;
  }
  struct Row {
    const char* what;
    std::string source;
    std::string compiler;  // empty: g++
    std::string input;     // empty: the sample's "1 2"
    testlint::Kind relies = testlint::Kind::kCount;
    std::string said;
  };
  const Row rows[] = {
      {"writes without end",
       "#include <cstdio>\nint main() { for (;;) std::fputs(\"2 1\\n\", stdout); }\n", "", "", testlint::Kind::kCount,
       "problem-package: submissions/accepted/a.cpp writes more than 1 MiB of output on the test sample\n"},
      {"takes more memory than the limit",
       "#include <cstdio>\nchar* volatile kept;\nint main() { kept = new char[512 << 20]; std::puts(\"2 1\"); }\n",
       "", "", testlint::Kind::kCount,
       "problem-package: submissions/accepted/a.cpp is killed by signal 6 (Aborted) on the test sample\n"},
      {"compiles without end", "int main() {}\n", compiler.string(), "", testlint::Kind::kCount,
       "problem-package: submissions/accepted/a.cpp does not build with " + compiler.string() +
           " within 1 seconds (set CXX to a C++20 compiler, or give --no-submissions)\n"},
      {"has no compiler", "int main() {}\n", (root_ / "missing").string(), "", testlint::Kind::kCount,
       "problem-package: submissions/accepted/a.cpp does not build with " + (root_ / "missing").string() +
           ": it cannot be started (No such file or directory) (set CXX to a C++20 compiler, or give "
           "--no-submissions)\n"},
      {"reads a number in the solver's $ notation otherwise", accepted, "", "1\r\n$1 2\r\n",
       testlint::Kind::kHexNumber,
       "problem-package: submissions/accepted/a.cpp gives a wrong answer on the test sample: it answers 0 0, the "
       "solver 2 1\n"
       "problem-package: it reads the test as a contestant's program does, by C++ stream input, not by the solver's "
       "DOS text rules, which this test relies on: [hex-number] number in the solver's $ hexadecimal notation\n"
       "problem-package: give --no-submissions to ship and run no submissions, or leave out the tests of that kind\n"},
  };
  for (const Row& r : rows) {
    judging_.compiler = r.compiler.empty() ? "g++" : r.compiler;
    judging_.compile.seconds = r.compiler.empty() ? 60 : 1;
    sample_.input = r.input.empty() ? "1\r\n1 2\r\n" : r.input;
    sample_.findings = {};
    if (r.relies != testlint::Kind::kCount) sample_.findings[static_cast<std::size_t>(r.relies)] = 1;
    std::string said;
    EXPECT_FALSE(check(r.source, said)) << r.what;
    EXPECT_EQ(said, r.said) << r.what;
    EXPECT_TRUE(fs::is_empty(root_ / "tmp")) << r.what;
  }
}

}  // namespace
}  // namespace problem_package
