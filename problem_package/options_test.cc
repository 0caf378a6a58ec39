#include "problem_package/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace problem_package {
namespace {

std::variant<Options, int> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "problem-package");
  return parseOptions(static_cast<int>(args.size()), args.data());
}

// Both GNU forms of a value, every option's refusal with its reason, and
// --help and --version wherever they stand.
TEST(Options, ReadTheGnuWayAndSayWhyTheyRefuse) {
  const auto ok = parse({"--format=cms", "--tests", "t", "--out=o", "--time-limit", "2.5", "--memory-limit=512",
                         "--allow=low-16", "--allow", "table-size", "--public=sample", "--force"});
  ASSERT_TRUE(std::holds_alternative<Options>(ok));
  const Options& o = std::get<Options>(ok);
  EXPECT_EQ(o.format, "cms");
  EXPECT_EQ(o.tests, "t");
  EXPECT_EQ(o.out, "o");
  EXPECT_EQ(o.timeLimit, "2.5");
  EXPECT_EQ(o.memoryLimit, "512");
  EXPECT_TRUE(o.publicSample && o.force);
  EXPECT_EQ(std::count(o.allowed.begin(), o.allowed.end(), true), 2);
  // A DMOJ folder's name is the problem's code, whatever the folder it is in.
  for (const char* out : {"root_check2", "problems/rootcheck/", "/tmp/x-y/rc"}) {
    const auto dmoj = parse({"--format=dmoj", "--tests", "t", "--out", out, "--points=5"});
    ASSERT_TRUE(std::holds_alternative<Options>(dmoj)) << out;
    EXPECT_EQ(std::get<Options>(dmoj).points, 5);
  }

  const struct {
    std::vector<const char*> args;
    const char* why;  // the text on standard error
  } refusals[] = {
      {{"--format", "icpcc", "--tests", "t", "--out", "o"}, "--format icpcc: the format is icpc, cms or dmoj"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--time-limit", "abc"}, "--time-limit abc: the limit must be a number of seconds"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--time-limit", "010"}, "no leading zero"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--time-limit=0.0"}, "more than 0 seconds"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--memory-limit", "0256"}, "no leading zero"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--memory-limit", "0.5"}, "a whole number of MiB"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--memory-limit", "99999999"}, "at most 1048576 MiB"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--time-limit", "3600"}, "less than 3600 seconds"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--time-limit", "1.0001"}, "to the millisecond"},
      {{"--format", "icpc", "--tests", "t"}, "--out is required"},
      {{"--tests", "t", "--out", "o"}, "--format is required"},
      {{"--format", "icpc", "--tests", "t", "--out"}, "--out wants OUT"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--force=yes"}, "--force takes no value"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--frob"}, "unknown option --frob"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "extra"}, "unexpected argument extra"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--public", "some"}, "--public some: it takes all or sample"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--allow", "nonsense"}, "--allow takes a kind of warning"},
      {{"--format", "dmoj", "--tests", "t", "--out", "o", "--points", "0"}, "--points 0: the points are a whole number from 1 to 1000"},
      {{"--format", "dmoj", "--tests", "t", "--out", "o", "--points", "1001"}, "from 1 to 1000"},
      {{"--format", "dmoj", "--tests", "t", "--out", "o", "--points", "2.5"}, "from 1 to 1000"},
      {{"--format", "dmoj", "--tests", "t", "--out", "root-check"},
       "--out root-check: a DMOJ problem folder is named for the problem's code: letters, digits and '_'"},
      {{"--format", "dmoj", "--tests", "t", "--out", "problems/root.check/"}, "named for the problem's code"},
      {{"--format", "dmoj", "--tests", "t", "--out", ".."}, "named for the problem's code"},
  };
  for (const auto& r : refusals) {
    testing::internal::CaptureStderr();
    const auto got = parse(r.args);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(std::holds_alternative<int>(got)) << r.why;
    EXPECT_EQ(std::get<int>(got), kUsage) << r.why;
    EXPECT_NE(said.find(r.why), std::string::npos) << said;
  }

  for (const char* alone : {"--help", "-h", "--version"}) {
    testing::internal::CaptureStdout();
    const auto got = parse({"--format", "nonsense", alone});
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::holds_alternative<int>(got)) << alone;
    EXPECT_EQ(std::get<int>(got), kWritten) << alone;
    EXPECT_NE(said.find(std::string(alone) == "--version" ? "problem-package (root-check-judge) " : "--force"),
              std::string::npos)
        << said;
  }
}

// An option the format has no use for is named as ignored.
TEST(Options, SayWhatTheFormatIgnores) {
  testing::internal::CaptureStderr();
  const auto got = parse({"--format", "icpc", "--tests", "t", "--out", "o", "--memory-limit", "512", "--public", "all"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::holds_alternative<Options>(got));
  EXPECT_EQ(said,
            "problem-package: --memory-limit is ignored: the icpc package leaves the memory limit to the judge\n"
            "problem-package: --public is ignored: in the icpc package the samples are public and the secret tests "
            "are not\n");
  testing::internal::CaptureStderr();
  const auto dmoj = parse({"--format", "dmoj", "--tests", "t", "--out", "o", "--name", "x", "--checker", "c"});
  EXPECT_TRUE(std::holds_alternative<Options>(dmoj));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "problem-package: --checker is ignored: the DMOJ judge builds its checker from source\n"
            "problem-package: --name is ignored: the DMOJ problem's code is its folder's name\n");
  testing::internal::CaptureStderr();
  parse({"--format", "cms", "--tests", "t", "--out", "o", "--points", "2"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "problem-package: --points is ignored: only a DMOJ problem gives its test cases points\n");
}

}  // namespace
}  // namespace problem_package
