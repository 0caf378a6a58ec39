// The built linter on test files: its answer is the solver program's, and
// its warnings and exit status are what a problem setter's script reads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "solver/solver_cases.h"

namespace e2e {
namespace {

const std::string kTestlint = TESTLINT_PATH;
const std::string kExample = EXAMPLE_PATH;
const std::string kTestlintIcpc = TESTLINT_ICPC_PATH;
const std::string kTestlintTestlib = TESTLINT_TESTLIB_PATH;

// The answer line as the linter's summary shows it: the solver's output
// without its CR LF.
std::string shownAnswer(const Ended& solver) {
  std::string line = solver.output.substr(0, solver.output.find('\r'));
  if (solver.status == 0) return "the solver answers " + line;
  return "the solver stops with \"" + line + "\", exit status " + std::to_string(solver.status);
}

TEST(TestlintProgram, GivesTheSolversAnswerForEveryCase) {
  for (const solver::SolverCase& c : solver::solverCases()) {
    const TempFile test(c.input);
    const Ended solved = run(kSolver, c.input);
    const Ended linted = run(kTestlint, "", {"--quiet", test.path()});
    EXPECT_NE(linted.output.find("; " + shownAnswer(solved) + "\n"), std::string::npos)
        << c.name << ": " << linted.output;
    EXPECT_LE(linted.status, 1) << c.name;
  }
}

TEST(TestlintProgram, TheBundledExampleGivesNoWarningAndItsLfFormTheLfWarning) {
  const std::string crlf = fileContents(kExample);
  ASSERT_EQ(crlf, "3\r\n1 2\r\n1 3\r\n3 4\r\n");
  const TempFile asShipped(crlf);
  const Ended clean = run(kTestlint, "", {asShipped.path()});
  EXPECT_EQ(clean.output, asShipped.path() + ": no warnings; the solver answers 4 1\n");
  EXPECT_EQ(clean.status, 0);

  const TempFile lfOnly("3\n1 2\n1 3\n3 4\n");
  const Ended warned = run(kTestlint, "", {lfOnly.path()});
  EXPECT_NE(warned.output.find(lfOnly.path() + ":1: byte 1: warning: an LF alone ends no line"), std::string::npos)
      << warned.output;
  EXPECT_NE(warned.output.find("every pair reads as (0, 0)"), std::string::npos) << warned.output;
  EXPECT_NE(warned.output.find(lfOnly.path() + ": 2 warnings; the solver answers 0 0\n"), std::string::npos)
      << warned.output;
  EXPECT_EQ(warned.status, 1);

  const Ended quiet = run(kTestlint, "", {"--quiet", lfOnly.path(), asShipped.path()});
  EXPECT_EQ(quiet.output, lfOnly.path() + ": 2 warnings; the solver answers 0 0\n" + asShipped.path() +
                              ": no warnings; the solver answers 4 1\n");
  EXPECT_EQ(quiet.status, 1);
}

TEST(TestlintProgram, ExitsWith2ForAFileThatCannotBeReadOrAWrongCommandLine) {
  const TempFile good("1\r\n5 7\r\n");
  const std::string missing = good.path() + "-missing";
  const Ended r = run(kTestlint, "", {good.path(), missing});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find(missing + ": cannot be read: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(good.path() + ": no warnings; the solver answers 2 5\n"), std::string::npos) << r.output;
  EXPECT_EQ(run(kTestlint, "", {"/tmp"}).status, 2);
  EXPECT_EQ(run(kTestlint, "", {}).status, 2);
  EXPECT_EQ(run(kTestlint, "", {"--loud", good.path()}).status, 2);

  // 2 wins over 1, in either order; a device is no test file.
  const TempFile warned("3\n1 2\n1 3\n3 4\n");
  EXPECT_EQ(run(kTestlint, "", {warned.path(), missing}).status, 2);
  EXPECT_EQ(run(kTestlint, "", {missing, warned.path()}).status, 2);
  EXPECT_EQ(run(kTestlint, "", {"/dev/null"}).output, "/dev/null: cannot be read: not a regular file or a pipe\n");
  EXPECT_EQ(run(kTestlint, "", {"/dev/null"}).status, 2);
}

// A name is shown as the front ends show it: no crafted name forges a line
// of the report or reaches the terminal.
TEST(TestlintProgram, ShowsNamesWithTheirControlBytesEscaped) {
  const std::string forged = "\nforged: no warnings; the solver answers 2 5\x1B[2J\\";
  const std::string shown = "\\x0Aforged: no warnings; the solver answers 2 5\\x1B[2J\\x5C";
  const TempFile test("1\r\n5 7\r\n", forged);
  const std::string base = test.path().substr(0, test.path().size() - forged.size());
  const Ended r = run(kTestlint, "", {test.path(), test.path() + "-missing"});
  EXPECT_EQ(r.output, base + shown + ": no warnings; the solver answers 2 5\n" + base + shown +
                          "-missing: cannot be read: No such file or directory\n");
}

// The test is read once, from its start to its end, so a named pipe and
// standard input ("-", a file or a pipe) are read as a file is; a named pipe
// with no writer reads as empty, at once.
TEST(TestlintProgram, ReadsAFileAPipeAndStandardInputAlike) {
  const auto withName = [](std::string report, const std::string& from, const std::string& to) {
    for (std::size_t at; (at = report.find(from)) != std::string::npos;) report.replace(at, from.size(), to);
    return report;
  };
  std::vector<std::string> inputs = {"3\n1 2\n1 3\n3 4\n", "1\r5 7\r", "2\r\n1 2\r\n\x1A" "2 3\r\n",
                                     "1\r\n1 2\r\n\r\n3 4\r\n", std::string(100000, ' ') + "1\r\n5\x01" "7\r\n"};
  for (const solver::SolverCase& c : solver::solverCases()) inputs.push_back(c.input);
  for (const std::string& input : inputs) {
    const TempFile test(input);
    const Ended fromFile = run(kTestlint, "", {test.path()});
    const std::string want = withName(fromFile.output, test.path(), "-");

    const Ended fromStandardInput = run(kTestlint, input, {"-"});
    EXPECT_EQ(fromStandardInput.output, want) << input;
    EXPECT_EQ(fromStandardInput.status, fromFile.status) << input;

    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    Child child({kTestlint, {"-"}, pipe[0]});
    ::close(pipe[0]);
    const bool written = ::write(pipe[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    ::close(pipe[1]);
    ASSERT_TRUE(written);
    const Ended fromPipe = child.wait();
    EXPECT_EQ(fromPipe.output, want) << input;
    EXPECT_EQ(fromPipe.status, fromFile.status) << input;
  }

  const TempFile name("");
  const std::string fifo = name.path() + "-fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Ended silent = run(kTestlint, "", {fifo});
  ::unlink(fifo.c_str());
  EXPECT_EQ(silent.output, fifo + ":1: byte 0: warning: the file holds no pair count: the solver reads no pair and "
                             "answers 0 0 [missing-count]\n" + fifo + ": 1 warning; the solver answers 0 0\n");
  EXPECT_EQ(silent.status, 1);
}

// Every program but the solver and the checker answers --help and
// --version (a program a judge runs, only as its one argument), takes an
// option's value in both GNU forms, and says why it refuses a command line.
TEST(CommandLines, EveryProgramAnswersAndSaysWhyItRefuses) {
  const std::string example = fileContents(EXAMPLE_PATH);
  const std::string version = std::string(" (root-check-judge) ") + JUDGE_VERSION + "\n";
  const std::string frontEnds = FRONT_ENDS_DIR;
  const std::string package = PROBLEM_PACKAGE_PATH;
  const struct {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string output;  // the start of standard output
    std::string errors;  // a part of standard error
  } cases[] = {
      {kTestlint, {"--help"}, 0, "usage: testlint [--quiet] [--allow KIND]... FILE...", ""},
      {kTestlint, {"-h"}, 0, "usage: testlint", ""},
      {kTestlint, {"--quiet", "--version"}, 0, "testlint" + version, ""},
      {kTestlint, {"--allow=low-16", "-"}, 0, "-: no warnings; the solver answers 4 1", ""},
      {kTestlint, {"--allow", "low-16", "-"}, 0, "-: no warnings", ""},
      {kTestlint, {"--allow=nonsense", "-"}, 2, "", "testlint: --allow takes a kind of warning, one of: lf-alone"},
      {kTestlint, {"--frob"}, 2, "", "testlint: unknown option --frob"},
      {kTestlint, {"--quiet=yes", "-"}, 2, "", "testlint: --quiet takes no value"},
      {kTestlint, {"--", "--quiet"}, 2, "--quiet: cannot be read", ""},
      {kTestlint, {}, 2, "", "usage: testlint"},
      {kTestlintIcpc, {"--help"}, 0, "usage: testlint-icpc [--allow KIND]... < test", ""},
      {kTestlintIcpc, {"--version"}, 0, "testlint-icpc" + version, ""},
      {kTestlintIcpc, {"--allow=low-16"}, 42, "", ""},
      {kTestlintIcpc, {"--allow", "low-16", "--allow=table-size"}, 42, "", ""},
      {kTestlintIcpc, {"--frob"}, 2, "", "testlint-icpc: unknown argument --frob"},
      {kTestlintIcpc, {"--allow"}, 2, "", "testlint-icpc: --allow takes a kind of warning"},
      {kTestlintTestlib, {"--help"}, 0, "usage: testlint-testlib", ""},
      {kTestlintTestlib, {"--version"}, 0, "testlint-testlib" + version, ""},
      {kTestlintTestlib, {"--testset", "tests", "--group", "1"}, 0, "", ""},
      {TESTLINT_TESTLIB_UNKNOWN_KIND_PATH, {}, 3, "",
       "testlint-testlib: TESTLINT_ALLOW \"low-16,nonsense\" names \"nonsense\", not a kind of warning; it takes "
       "\"kind,kind\", each one of: lf-alone low-16 "},
      {package, {"--help"}, 0, "usage: problem-package --format icpc|cms|dmoj|polygon --tests DIR --out OUT", ""},
      {package, {"--format=icpc", "--version"}, 0, "problem-package" + version, ""},
      {package, {"--format=icpcc", "--tests", "t", "--out", "o"}, 2, "", "--format icpcc: the format is icpc, cms, dmoj or polygon"},
      {package, {"--format", "icpc", "--tests", "t", "--out", "o", "--time-limit", "abc"}, 2, "",
       "--time-limit abc: the limit must be a number of seconds"},
      {package, {"--format", "icpc", "--tests", "t"}, 2, "", "problem-package: --out is required"},
      {package, {"--format"}, 2, "", "problem-package: --format wants icpc|cms|dmoj|polygon"},
      {package, {"--force=yes"}, 2, "", "problem-package: --force takes no value"},
  };
  // The front ends, with the status of a judge error.
  const std::pair<const char*, int> frontEndRows[] = {{"icpc", 1}, {"cms", 1}, {"testlib", 3}, {"ejudge", 6}};
  const auto check = [&](const std::string& program, const std::vector<std::string>& args, int status,
                         const std::string& output, const std::string& errors) {
    const TempFile in(example);
    const int fd = ::open(in.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    Launch launch{program, args, fd};
    launch.captureErrors = true;
    Child child(launch);
    ::close(fd);
    const Ended r = child.wait();
    std::string call = program.substr(program.rfind('/') + 1);
    for (const std::string& a : args) call += " " + a;
    EXPECT_EQ(r.status, status) << call << ": " << r.errors;
    EXPECT_EQ(r.output.substr(0, output.size()), output) << call;
    EXPECT_NE(r.errors.find(errors), std::string::npos) << call << ": " << r.errors;
  };
  for (const auto& c : cases) check(c.program, c.args, c.status, c.output, c.errors);
  for (const auto& [judge, judgeError] : frontEndRows) {
    const std::string name = std::string("checker-") + judge;
    const std::string program = frontEnds + "/" + name;
    check(program, {"--help"}, 0, "usage: " + name + " ", "");
    check(program, {"-h"}, 0, "usage: " + name + " ", "");
    check(program, {"--version"}, 0, name + version, "");
    // Among other arguments it is a judge's call, not a person's question.
    check(program, {"--help", "x"}, judgeError, "", "usage: " + name);
  }
}

// A judge passes an input validator no choice of kinds, so a one-file
// validator says in its first lines how a build accepts them.
TEST(CommandLines, OneFileValidatorsSayAtTheirTopHowABuildAcceptsKinds) {
  for (const char* name : {"testlint-icpc.cc", "testlint-testlib.cc"}) {
    const std::string text = fileContents(std::string(SINGLE_SOURCES_DIR) + "/" + name);
    const std::string top = text.substr(0, text.find("\n// ---- "));
    EXPECT_NE(top.find("#define TESTLINT_ALLOW \"low-16,table-size\" above\n// this line"), std::string::npos)
        << name << ":\n" << top;
    EXPECT_NE(top.find("-DTESTLINT_ALLOW='\"low-16,table-size\"'"), std::string::npos) << name << ":\n" << top;
  }
}

TEST(TestlintProgram, NotesAloneLeaveStatus0) {
  const TempFile test("1\r5 7\r");
  const Ended r = run(kTestlint, "", {test.path()});
  EXPECT_EQ(r.output, test.path() + ":1: byte 1: note: a CR alone ends this line, for the solver as for a person [cr-alone]\n" +
                          test.path() + ":2: byte 5: note: a CR alone ends this line, for the solver as for a person [cr-alone]\n" +
                          test.path() + ": no warnings; the solver answers 2 5\n");
  EXPECT_EQ(r.status, 0);
}

TEST(TestlintProgram, ShowsThreeOfAKindAndCountsTheRest) {
  std::string input = "5\r\n";
  for (int v = 65538; v <= 65542; ++v) input += "1 " + std::to_string(v) + "\r\n";
  const TempFile test(input);
  const std::string& name = test.path();
  const Ended full = run(kTestlint, "", {name});
  const auto shown = [&](const std::string& label) {
    return name + ":2: byte 5: " + label + ": 65538 is kept as its low 16 bits, 2 [low-16]\n" +  //
           name + ":3: byte 14: " + label + ": 65539 is kept as its low 16 bits, 3 [low-16]\n" +
           name + ":4: byte 23: " + label + ": 65540 is kept as its low 16 bits, 4 [low-16]\n" +
           name + ": and 2 more: number kept as its low 16 bits [low-16]\n";
  };
  EXPECT_EQ(full.output, shown("warning") + name + ": 5 warnings; the solver answers 6 1\n");
  EXPECT_EQ(full.status, 1);
  // Three of a kind are all shown, with nothing more to count.
  const TempFile three("3\r\n1 65538\r\n1 65539\r\n1 65540\r\n");
  const std::string threeShown = run(kTestlint, "", {three.path()}).output;
  EXPECT_EQ(threeShown.find("more"), std::string::npos) << threeShown;
  EXPECT_NE(threeShown.find(three.path() + ":4: byte 23: warning: 65540"), std::string::npos) << threeShown;
  const Ended quiet = run(kTestlint, "", {"--quiet", name});
  EXPECT_EQ(quiet.output, name + ": 5 warnings; the solver answers 6 1\n");
  EXPECT_EQ(quiet.status, 1);
  // A kind accepted on purpose is still shown, but counts for nothing.
  const Ended allowed = run(kTestlint, "", {"--allow", "low-16", name});
  EXPECT_EQ(allowed.output, shown("allowed") + name + ": no warnings; the solver answers 6 1\n");
  EXPECT_EQ(allowed.status, 0);
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--allow", "low16", name},
                                                std::vector<std::string>{"--allow", "cr-alone", name},
                                                std::vector<std::string>{name, "--allow"}}) {
    const Ended r = run(kTestlint, "", wrong);
    EXPECT_EQ(r.status, 2) << wrong[1];
    EXPECT_EQ(r.output, "") << wrong[1];
  }
}

// A report that cannot be written is a failure of its own (2), never a
// verdict on the test: not for testlint, and not for the input validator,
// whose 43 would call a valid test invalid.
TEST(TestlintProgram, ALostReportIsNoVerdict) {
  const TempFile valid("1\r\n5 7\r\n");
  for (const Output lost : {Output::kDevFull, Output::kNoReader}) {
    EXPECT_EQ(run(kTestlint, "", {valid.path()}, lost).status, 2);
    EXPECT_EQ(run(kTestlint, "", {"--version"}, lost).status, 2);
    EXPECT_EQ(run(kTestlintIcpc, "1\r\n5 7\r\n", {}, lost).status, 2);
  }
}

// The two input validators over one table of tests. The ICPC one reads one
// test on standard input and exits with 42 when it may be used, 43 when
// not, taking --allow and refusing any other argument (2); testlib's exits
// with 0 or 3, its findings (the ICPC one's) on standard error, and takes
// the arguments testlib's judges pass and ignores them, --allow too.
TEST(InputValidatorPrograms, TellValidTestsFromInvalidOnes) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    int icpcStatus;
    int testlibStatus;
  };
  const std::string valid = "1\r\n5 7\r\n";
  const std::string narrowing = "1\r\n65537 2\r\n";
  const std::string runTimeError = "2\r\n1 2\r\n3 $G\r\n";
  const Case cases[] = {
      {"valid", valid, {}, 42, 0},
      {"valid, with testlib's arguments", valid, {"--testset", "tests", "--group", "g1"}, 2, 0},
      {"a warning", narrowing, {}, 43, 3},
      {"the warning allowed", narrowing, {"--allow", "low-16"}, 42, 3},
      {"another kind allowed", narrowing, {"--allow", "lf-alone"}, 43, 3},
      {"LF alone", "1\n5 7\n", {}, 43, 3},
      {"a note only", "1\r5 7\r", {}, 42, 0},
      {"a run-time error", runTimeError, {}, 43, 3},
      {"a run-time error, its kind allowed", runTimeError, {"--allow", "malformed-number"}, 43, 3},
      {"an unknown kind", valid, {"--allow", "low16"}, 2, 0},
      {"an unknown argument", valid, {"--loud"}, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(kTestlintIcpc, c.input, c.args).status, c.icpcStatus) << c.name;
    const TempFile input(c.input);
    const int in = ::open(input.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    Launch launch{kTestlintTestlib, c.args, in};
    launch.captureErrors = true;
    Child child(launch);
    ::close(in);
    const Ended r = child.wait();
    EXPECT_EQ(r.status, c.testlibStatus) << c.name;
    EXPECT_EQ(r.output, "") << c.name;
    // The same findings as the ICPC validator's, where testlib looks.
    EXPECT_EQ(r.errors, run(kTestlintIcpc, c.input).output) << c.name;
  }
  const Ended shown = run(kTestlintIcpc, narrowing, {"--allow", "low-16"});
  EXPECT_EQ(shown.output, "standard input:2: byte 3: allowed: 65537 is kept as its low 16 bits, 1 [low-16]\n"
                          "standard input: no warnings; the solver answers 2 1\n");
}

// problem-package whose writes fail: a pipe no one reads, a full device, a
// file-size limit. Each is a failed write it reports, with status 1, never
// a signal that ends it; a package cut short leaves nothing beside OUT, and
// a package written whose report is lost says so.
TEST(ProblemPackageProgram, AFailedWriteIsReportedNeverASignal) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    const char* format;
    Output output;
    long fileSizeLimit;
    bool written;
    std::string error;  // a part of standard error, after the folder
  } cases[] = {
      {"a pipe no one reads", "icpc", Output::kNoReader, -1, true,
       ", but cannot write the report on standard output: Broken pipe"},
      {"/dev/full", "cms", Output::kDevFull, -1, true,
       ", but cannot write the report on standard output: No space left on device"},
      {"a file-size limit, cms", "cms", Output::kPipe, 1 << 16, false,
       "/out/check/checker: File too large\nproblem-package: nothing written\n"},
      {"a file-size limit, icpc", "icpc", Output::kPipe, 1 << 16, false,
       "/out/input_validators/testlint_icpc/testlint_icpc.cc: File too large\nproblem-package: nothing written\n"},
  };
  for (const auto& c : cases) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/judge-e2e-package-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directory(dir / "tests");
    std::FILE* test = std::fopen((dir / "tests/t.in").c_str(), "wb");
    ASSERT_NE(test, nullptr);
    std::fputs("1\r\n1 2\r\n", test);
    std::fclose(test);
    Launch launch{PROBLEM_PACKAGE_PATH,
                  {"--format", c.format, "--tests", (dir / "tests").string(), "--out", (dir / "out").string(),
                   "--no-submissions"}};
    launch.output = c.output;
    launch.fileSizeLimit = c.fileSizeLimit;
    launch.captureErrors = true;
    const Ended r = Child(launch).wait(60);
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.error), std::string::npos) << c.name << ": " << r.errors;
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    std::set<std::string> wanted = {"tests"};
    if (c.written) {
      wanted.insert("out");
      if (std::string_view(c.format) == "icpc") wanted.insert("out.zip");
      EXPECT_TRUE(fs::exists(dir / "out/.problem-package.sha256")) << c.name;
    }
    EXPECT_EQ(left, wanted) << c.name;
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace e2e
