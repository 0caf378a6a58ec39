// The jury's submissions: each built as a judge builds it and run on every
// test, so that a package ships only those whose result it can vouch for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "problem_package/out_folder.h"
#include "problem_package/program_run.h"
#include "problem_package/tests.h"

namespace problem_package {

// The command line a judge host compiles a C++ submission with, after the
// compiler's name.
inline constexpr const char* kJudgeCompileFlags[] = {"-O2", "-std=gnu++20"};

// How the submissions are built and run.
struct Judging {
  std::string compiler;              // the C++ compiler's command
  RunLimits compile;                 // the compiler's limits
  RunLimits run;                     // a submission's on each test
  std::filesystem::path workParent;  // where the work folder is made
};

// A run writes at most this much output: the answer is one line.
inline constexpr std::uint64_t kOutputLimit = std::uint64_t{16} << 20;

// A judge host's judging: ${CXX:-g++} with a minute of processor time per
// compiler process, each test within the time limit and the memory limit
// (MiB) as address space, the output within kOutputLimit, all in a folder
// under ${TMPDIR:-/tmp}.
Judging judgeHost(double timeLimit, std::uint64_t memoryLimitMiB);

// The jury's submissions the program carries, by their paths in an ICPC
// package (submissions/accepted/..., submissions/wrong_answer/...).
Files bundledSubmissions();

// A run's verdict on one test, as judges name it.
enum class Verdict {
  kNotRun,        // its runs ended at an earlier test
  kAccepted,      // AC: the right answer within the limits
  kWrongAnswer,   // WA
  kRunError,      // RTE: killed by a signal, an exit status, or it cannot start
  kTooMuchOutput,   // OLE: more output than kOutputLimit
  kOverTime,         // TLE: more processor time than the limit
  kUndecided,     // ??: stopped in wall time each time, under the limit in processor time
};

// The short code a table shows for a verdict: AC, WA, RTE, OLE, TLE, ?? or -.
const char* verdictCode(Verdict v);

// One run of a submission on a test: its verdict and its processor time.
struct TestRun {
  Verdict verdict = Verdict::kNotRun;
  double seconds = 0;
};

// What one submission's runs gave, a run for each test in order.
struct SubmissionRuns {
  std::string path;  // in an ICPC package
  bool accepted = false;
  std::vector<TestRun> tests;
  // The test whose verdict decides: for the accepted one, the first it
  // does not pass; for a wrong one, the first with a wrong answer or a
  // run-time error. tests.size() when none does.
  std::size_t decidedBy = 0;
  bool shipped = false;  // whether the package holds it
};

// What the submissions' runs decided: those the package holds, and the
// runs of each, in the order of their paths.
struct Judgement {
  Files kept;
  std::vector<SubmissionRuns> runs;
};

// How often a run stopped in wall time under the time limit in processor
// time is made in all before its test is undecided for it.
inline constexpr int kRunAttempts = 3;

// The submissions by their paths in an ICPC package, those that the tests
// tell apart, each run on the tests in order, and every run's verdict and
// processor time. The accepted one must pass every test; its runs end at
// the first it does not pass. A wrong one is told apart by its answer
// alone: it ships when a test shows a wrong answer before any shows a
// run-time error (a judge would call that one a run-time error), and its
// runs end at that test. A run over the time limit tells nothing about a
// wrong one: its runs go on to the other tests. A wrong one that no test
// tells apart is left out with a word (and what test would tell it apart).
// Nothing, with the reason on standard error, when the accepted one fails
// or one does not build.
//
// A run is over the time limit by its processor time alone, so that the
// machine's load decides nothing. The wall-time stop only ends a run that
// makes no progress; a run it ends under the limit in processor time is
// made again (said on standard error), with twice the wall time of the
// run before (first twice the limit and a second), up to kRunAttempts runs
// in all, and
// a test on which every one is stopped so is undecided: for the accepted
// one, a refusal; for a wrong one, a test that tells nothing.
//
// Each compile and each run is a process group of its own in an empty
// folder of the work folder as its current folder, with no file of the
// tool's open but its standard input, output (a file) and error; when it
// ends, or is stopped at its limit, the whole group is killed and every
// process of it reaped before the next starts, so none outlives the call.
// The runs are one at a time, each submission's on the tests in order, so
// that no run's wall time depends on other runs.
std::optional<Judgement> checkSubmissions(const Files& sources, const std::vector<Test>& tests,
                                          const Judging& judging);

// The same, each compile and run made by `runner`: the compile as
// {compiler, flags..., "-o", PROGRAM, SOURCE} with its messages into the
// output, a run as {PROGRAM} with the test as its input. Every file is in
// the work folder, which is gone when it returns.
std::optional<Judgement> checkSubmissions(const Files& sources, const std::vector<Test>& tests,
                                          const Judging& judging, Runner& runner);

// A time limit is warned of when it is less than this many times the
// slowest accepted run: a judge's machine may well be slower than the one
// that made the package.
inline constexpr int kLimitFactor = 3;

// The slowest accepted run: its processor seconds and its test, or
// nothing without an accepted run.
struct Slowest {
  double seconds = 0;
  std::size_t test = 0;
};
std::optional<Slowest> slowestAccepted(const Judgement& judged);

// The time limit in milliseconds that the runs suggest: kLimitFactor times
// the slowest accepted run, rounded up to a whole second, so that a
// little noise in the measure seldom changes it.
std::int32_t suggestedLimitMs(double slowestSeconds);

// The runs as a lower limit than they were made within would judge them:
// each accepted run over `limitMs` is over time. What ships stays as it
// is: the accepted runs are within a limit the runs suggest, and a time-out
// tells nothing of a wrong submission.
void judgeWithin(Judgement& judged, std::int32_t limitMs);

// The warning for a time limit under kLimitFactor times the slowest
// accepted run, with the limit suggested; nothing when the limit is not.
std::optional<std::string> limitWarning(const Judgement& judged, const std::vector<Test>& tests,
                                        std::int32_t limitMs);

// The table of the runs for the terminal: a heading, then a line for each
// submission, at most 80 columns wide (but for a long name): its verdict,
// the test that decides it, and its slowest run; then the tests on which
// it ran over the limit or was undecided, on indented lines.
std::string runsTable(const Judgement& judged, const std::vector<Test>& tests, std::int32_t limitMs);

// The report of the runs, in Markdown: the limit, the slowest accepted run
// and its margin, what tells each wrong submission apart, and a table of
// every submission's verdict and processor time on every test.
std::string runsReport(const Judgement& judged, const std::vector<Test>& tests, std::int32_t limitMs);

// What tells each submission apart, in Markdown, with no time in it: the
// part of the runs that the machine's load never changes, so the package
// carries it (as kSummaryFile) and stays the same bytes from run to run.
std::string runsSummary(const Judgement& judged, const std::vector<Test>& tests);

// Where the package carries the summary: beside the format's own file,
// which every judge's import leaves alone.
inline constexpr char kSummaryFile[] = "submissions.md";

// The report's first line, which tells a report the tool wrote.
inline constexpr char kReportHeading[] = "# The jury submissions' runs";

// What kind of test tells a wrong submission from a right answer, as its
// source says on the line "// Told apart by: ...".
std::string toldApartBy(const std::string& source);

}  // namespace problem_package
