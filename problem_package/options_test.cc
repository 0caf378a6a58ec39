/*
 * Runs the command-line parser and checks both things it gives: the returned options or exit
 * status, and the text written on standard output and standard error. Most cases go through a
 * helper that uses the program's real table of formats; one test hands the parser a small table of
 * its own, to show that names, help and rules come from there. Output is captured just around a
 * call and released before the assertions, so a failed one does not leave a stream captured.
 */
#include "problem_package/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problem_package/formats.h"

namespace problem_package {
namespace {

// Takes the arguments by value so that it can put a program name in front: parseOptions starts
// reading at index 1, and without it the first option would be skipped.
std::variant<Options, int> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "problem-package");
  return parseOptions(static_cast<int>(args.size()), args.data(), formats());
}

// Both GNU forms of a value, every option's refusal with its reason, and
// --help and --version wherever they stand.
TEST(Options, ReadTheGnuWayAndSayWhyTheyRefuse) {
  // Mixes both forms in one line, and gives --allow once in each, so that a form that breaks the
  // reading of its neighbour shows up.
  const auto ok = parse({"--format=cms", "--tests", "t", "--out=o", "--time-limit", "2.5", "--memory-limit=512",
                         "--allow=low-16", "--allow", "table-size", "--public=sample", "--force"});
  ASSERT_TRUE(std::holds_alternative<Options>(ok));
  const Options& o = std::get<Options>(ok);
  // Compares addresses: the result must point at the table's own row, here the second, not at a
  // copy of it.
  EXPECT_EQ(o.format, &formats()[1]);
  EXPECT_EQ(o.tests, "t");
  EXPECT_EQ(o.out, "o");
  EXPECT_EQ(o.timeLimitMs, 2500);
  EXPECT_EQ(o.memoryLimit, std::uint64_t{512} << 20);
  EXPECT_TRUE(o.publicSample && o.force);
  // Two different kinds were allowed, so a count of 1 would mean that the second --allow replaced
  // the first.
  EXPECT_EQ(std::count(o.allowed.begin(), o.allowed.end(), true), 2);
  // A DMOJ folder's name is the problem's code, whatever the folder it is in.
  for (const char* out : {"root_check2", "problems/rootcheck/", "/tmp/x-y/rc"}) {
    // Only the last part of the path is held to the rule: the '-' in /tmp/x-y/rc sits in a parent
    // folder, and the slash that ends problems/rootcheck/ does not make the name empty.
    const auto dmoj = parse({"--format=dmoj", "--tests", "t", "--out", out, "--points=5"});
    ASSERT_TRUE(std::holds_alternative<Options>(dmoj)) << out;
    EXPECT_EQ(std::get<Options>(dmoj).points, 5);
  }
  // The limit from the runs measures within --time-limit, or 10 s.
  for (const auto& [args, ms] : {std::pair<std::vector<const char*>, std::int32_t>{{}, 10000}, {{"--time-limit", "3"}, 3000}}) {
    // The first row adds nothing and must get the measuring default of 10000 ms instead of the
    // usual 1000. The second adds --time-limit 3 after the flag and must keep 3000, which shows
    // that the default is applied once the whole line is read.
    std::vector<const char*> all = {"--format=icpc", "--tests", "t", "--out", "o", "--time-limit-from-runs"};
    all.insert(all.end(), args.begin(), args.end());
    const auto fromRuns = parse(all);
    ASSERT_TRUE(std::holds_alternative<Options>(fromRuns)) << ms;
    EXPECT_TRUE(std::get<Options>(fromRuns).timeLimitFromRuns);
    EXPECT_EQ(std::get<Options>(fromRuns).timeLimitMs, ms);
  }
  // A Polygon package's is the short name, which CMS takes as the task's.
  for (const char* out : {"root-check_2", "packages/rootcheck/", "/tmp/x.y/rc"}) {
    // The same idea with another set of characters: '-' is allowed here, though a DMOJ name
    // refuses it, and the '.' in /tmp/x.y/rc is again only in a parent.
    EXPECT_TRUE(std::holds_alternative<Options>(parse({"--format=polygon", "--tests", "t", "--out", out}))) << out;
  }
  // One letter past the 64 that the name may have. It is a named variable because the table below
  // keeps only a pointer to its characters.
  const std::string longName(65, 'a');

  // Each row has one fault, so the reason found can come from nothing else. Several sit right on a
  // bound: 3600 seconds is the first whole number refused, 1.0001 has one decimal too many, and
  // 1001 is one point too many. 99999999 has eight digits and is refused by its length, before any
  // conversion.
  const struct {
    std::vector<const char*> args;
    const char* why;  // the text on standard error
  } refusals[] = {
      {{"--format", "icpcc", "--tests", "t", "--out", "o"}, "--format icpcc: the format is icpc, cms, dmoj or polygon"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--time-limit", "abc"}, "--time-limit abc: the limit must be a number of seconds"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--time-limit", "010"}, "no leading zero"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--time-limit=0.0"}, "more than 0 seconds"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--memory-limit", "0256"}, "no leading zero"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--memory-limit", "0"}, "--memory-limit 0: the limit must be more than 0 MiB"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--memory-limit", "256.0"}, "a whole number of MiB"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--time-limit", "0"}, "--time-limit 0: the limit must be more than 0 seconds"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--memory-limit", "0.5"}, "a whole number of MiB"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--memory-limit", "99999999"}, "at most 1048576 MiB"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--time-limit", "3600"}, "less than 3600 seconds"},
      {{"--format", "cms", "--tests", "t", "--out", "o", "--time-limit", "1.0001"}, "to the millisecond"},
      {{"--format", "icpc", "--tests", "t"}, "--out is required"},
      {{"--tests", "t", "--out", "o"}, "--format is required"},
      {{"--format", "icpc", "--tests", "t", "--out"}, "--out wants OUT"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--force=yes"}, "--force takes no value"},
      {{"--format", "icpc", "--tests", "t", "--out", "o", "--time-limit-from-runs", "--no-submissions"},
       "--time-limit-from-runs needs the submissions' runs, which --no-submissions skips"},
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
      {{"--format", "polygon", "--tests", "t", "--out", "root.check"},
       "--out root.check: a Polygon package is named for the problem's short name: 1 to 64 letters, digits, '_' and '-'"},
      {{"--format", "polygon", "--tests", "t", "--out", "packages/root check/"}, "named for the problem's short name"},
      {{"--format", "polygon", "--tests", "t", "--out", longName.c_str()}, "named for the problem's short name"},
  };
  // The text is searched for the reason, not compared whole, so a row may hold just the telling
  // part; the program's name and the hint about --help around it are not checked here.
  for (const auto& r : refusals) {
    testing::internal::CaptureStderr();
    const auto got = parse(r.args);
    const std::string said = testing::internal::GetCapturedStderr();
    // Stops the test at once if the line was accepted, as std::get<int> below would then throw.
    ASSERT_TRUE(std::holds_alternative<int>(got)) << r.why;
    EXPECT_EQ(std::get<int>(got), kUsage) << r.why;
    EXPECT_NE(said.find(r.why), std::string::npos) << said;
  }

  // The format before it is wrong on purpose: with a single pass from left to right, "nonsense"
  // would be refused before --help was reached. The status must be that of success, and the text
  // must be on standard output.
  for (const char* alone : {"--help", "-h", "--version"}) {
    testing::internal::CaptureStdout();
    const auto got = parse({"--format", "nonsense", alone});
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::holds_alternative<int>(got)) << alone;
    EXPECT_EQ(std::get<int>(got), kWritten) << alone;
    // --force stands for the usage as a whole: its row is near the end of the options' table, so
    // finding it shows that the list was printed nearly to its end.
    EXPECT_NE(said.find(std::string(alone) == "--version" ? "problem-package (root-check-judge) " : "--force"),
              std::string::npos)
        << said;
  }
}

// The limits are parsed once, into the numbers the package states: the
// time limit to the millisecond, the memory limit in bytes; and written
// back as the shortest decimal.
TEST(Options, HoldTheLimitsAsNumbers) {
  // `written` is not always the text that went in: 1.050 comes back as 1.05 and 10.0 as 10. The
  // rows reach the ends of the ranges too: 0.001 and 3599.999 seconds, and 1048576 MiB, which is 2
  // to the 20th times 2 to the 20th bytes, or 2 to the 40th.
  const struct {
    const char* timeLimit;
    std::int32_t milliseconds;
    const char* written;
    const char* memoryLimit;
    std::uint64_t bytes;
  } rows[] = {
      {"1", 1000, "1", "256", std::uint64_t{256} << 20},
      {"2.5", 2500, "2.5", "1", std::uint64_t{1} << 20},
      {"0.125", 125, "0.125", "1048576", std::uint64_t{1} << 40},
      {"1.050", 1050, "1.05", "512", std::uint64_t{512} << 20},
      {"3599.999", 3599999, "3599.999", "3000", std::uint64_t{3000} << 20},
      {"0.001", 1, "0.001", "7", std::uint64_t{7} << 20},
      {"10.0", 10000, "10", "64", std::uint64_t{64} << 20},
  };
  for (const auto& r : rows) {
    const auto got = parse({"--format", "cms", "--tests", "t", "--out", "o", "--time-limit", r.timeLimit,
                            "--memory-limit", r.memoryLimit});
    ASSERT_TRUE(std::holds_alternative<Options>(got)) << r.timeLimit;
    const Options& o = std::get<Options>(got);
    EXPECT_EQ(o.timeLimitMs, r.milliseconds) << r.timeLimit;
    // Written from the number just parsed, so the row checks the way in and the way back together.
    EXPECT_EQ(secondsText(o.timeLimitMs), r.written) << r.timeLimit;
    EXPECT_EQ(o.memoryLimit, r.bytes) << r.memoryLimit;
  }
  // With neither limit given, both must be the defaults of Options. std::get throws if the line
  // was refused, which fails the test as well.
  const Options defaults = std::get<Options>(parse({"--format", "icpc", "--tests", "t", "--out", "o"}));
  EXPECT_EQ(defaults.timeLimitMs, 1000);
  EXPECT_EQ(memoryLimitMiB(defaults), 256u);
}

// The formats' table alone says which formats there are: their names in
// the usage and in a refusal, each one's line of help, what each ignores
// and the name its OUT must have.
TEST(Options, TakeTheFormatsFromTheirTable) {
  // Static, so that the constexpr table below can refer to it, and so that the format pointers in
  // the results stay valid for the whole test.
  static constexpr Ignored kAlphaIgnored[] = {{"--points", "alpha has no points"}};
  // The two rows are opposites wherever the parser looks: one leaves the memory limit to the
  // judge, ignores an option and has no rule for OUT's name, the other the reverse. `build` is
  // null in both, since parsing never builds a package.
  static constexpr Format kTable[] = {
      {.name = "alpha", .formatFile = "alpha.yaml", .zipped = true, .statesMemoryLimit = false,
       .help = "the alpha folder", .recipeFile = "alpha.recipe", .ignored = kAlphaIgnored, .outNameFault = nullptr,
       .zipBeyondLimits = nullptr, .build = nullptr},
      {.name = "beta", .formatFile = "beta.ini", .zipped = false, .statesMemoryLimit = true, .help = "the beta folder",
       .recipeFile = "beta.recipe", .ignored = {},
       .outNameFault = [](const std::filesystem::path& out) -> std::optional<std::string> {
         // Refuses a single name, so the test can tell that the parser asked this function and
         // passed its reason on unchanged.
         if (out == "bad") return "beta wants another name";
         return std::nullopt;
       },
       .zipBeyondLimits = nullptr, .build = nullptr},
  };
  // Like parse above, but with the small table, and it hands back what was written on both
  // streams. Both captures end before it returns, whatever the result.
  const auto run = [](std::vector<const char*> args, std::string& out, std::string& err) {
    args.insert(args.begin(), "problem-package");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto got = parseOptions(static_cast<int>(args.size()), args.data(), kTable);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return got;
  };
  // Standard error is compared whole here, so an extra note fails a row as much as a missing one.
  // The beta row expects none at all, and the alpha row expects its two notes in a fixed order.
  const struct {
    std::vector<const char*> args;
    const char* format;  // the row taken; null: refused
    const char* said;    // standard error, whole
  } rows[] = {
      {{"--format", "beta", "--tests", "t", "--out", "o"}, "beta", ""},
      {{"--format", "alpha", "--tests", "t", "--out", "o", "--memory-limit", "9", "--points", "2"}, "alpha",
       "problem-package: --memory-limit is ignored: the alpha package leaves the memory limit to the judge\n"
       "problem-package: --points is ignored: alpha has no points\n"},
      {{"--format", "icpc", "--tests", "t", "--out", "o"}, nullptr,
       "problem-package: --format icpc: the format is alpha or beta (see problem-package --help)\n"},
      {{"--format"}, nullptr, "problem-package: --format wants alpha|beta (see problem-package --help)\n"},
      {{"--format", "beta", "--tests", "t", "--out", "bad"}, nullptr,
       "problem-package: --out bad: beta wants another name (see problem-package --help)\n"},
  };
  for (const auto& r : rows) {
    std::string out, err;
    const auto got = run(r.args, out, err);
    EXPECT_EQ(err, r.said) << r.args[1];
    // A refused line holds a status and no options, so the loop moves on before the checks that
    // need them.
    if (!r.format) {
      EXPECT_EQ(std::get<int>(got), kUsage);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Options>(got)) << r.format;
    // The string_view makes this compare the characters; two plain char pointers would be compared
    // by address.
    EXPECT_EQ(std::get<Options>(got).format->name, std::string_view(r.format));
  }
  std::string usage, err;
  // Needs neither --format nor the other required options, as help is answered before they are
  // asked for.
  run({"--help"}, usage, err);
  EXPECT_TRUE(usage.starts_with("usage: problem-package --format alpha|beta --tests DIR --out OUT [OPTION]...\n"))
      << usage;
  // The spaces are part of the check: the help of an option and that of a format must start in the
  // same column. The formats must also come right after the --format line, before --tests.
  EXPECT_NE(usage.find("  --format alpha|beta      the judge's format, one of:\n"
                       "    alpha                  the alpha folder\n"
                       "    beta                   the beta folder\n"
                       "  --tests DIR "),
            std::string::npos)
      << usage;
}

// An option the format has no use for is named as ignored.
TEST(Options, SayWhatTheFormatIgnores) {
  // The line is accepted although two of its options are of no use to the format: the notes are no
  // refusal. --public is named even with "all", its default value, because what counts is that it
  // was given.
  testing::internal::CaptureStderr();
  const auto got = parse({"--format", "icpc", "--tests", "t", "--out", "o", "--memory-limit", "512", "--public", "all"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::holds_alternative<Options>(got));
  EXPECT_EQ(said,
            "problem-package: --memory-limit is ignored: the icpc package leaves the memory limit to the judge\n"
            "problem-package: --public is ignored: in the icpc package the samples are public and the secret tests "
            "are not\n");
  testing::internal::CaptureStderr();
  // --name comes first on the command line but second in the notes, so their order follows the
  // format's own list and not the arguments.
  const auto dmoj = parse({"--format", "dmoj", "--tests", "t", "--out", "o", "--name", "x", "--checker", "c"});
  EXPECT_TRUE(std::holds_alternative<Options>(dmoj));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "problem-package: --checker is ignored: the DMOJ judge builds its checker from source\n"
            "problem-package: --name is ignored: the DMOJ problem's code is its folder's name\n");
  testing::internal::CaptureStderr();
  // Four options are given and three are named: this format states a memory limit, so
  // --memory-limit must bring no note.
  const auto polygon = parse({"--format", "polygon", "--tests", "t", "--out", "o", "--public", "sample", "--name", "x",
                              "--license", "cc0", "--memory-limit", "512"});
  EXPECT_TRUE(std::holds_alternative<Options>(polygon));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "problem-package: --public is ignored: CMS's polygon_task loader makes every testcase public\n"
            "problem-package: --name is ignored: the Polygon package's short name is its folder's name\n"
            "problem-package: --license is ignored: a Polygon package holds no licence\n");
  testing::internal::CaptureStderr();
  // The value is a valid one, so the note is all that is written; the result itself is not looked
  // at.
  parse({"--format", "cms", "--tests", "t", "--out", "o", "--points", "2"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "problem-package: --points is ignored: only a DMOJ problem gives its test cases points\n");
}

}  // namespace
}  // namespace problem_package
