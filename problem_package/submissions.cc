#include "problem_package/submissions.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "checker/verdict.h"
#include "format_text/shown_text.h"
#include "problem_package/embedded_files.h"
#include "problem_package/options.h"
#include "testlint/kinds.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// An empty folder at `path`, whatever was there.
bool freshFolder(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  return fs::create_directory(path, error);
}

// The first bytes of a file, at most `most` of them.
std::string fileStart(const fs::path& path, std::size_t most) {
  std::string bytes(most, '\0');
  std::ifstream file(path, std::ios::binary);
  file.read(bytes.data(), static_cast<std::streamsize>(most));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

std::string sizeText(std::uint64_t bytes) {
  return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

// The two numbers as read, ? for one that could not be.
std::string answerText(const checker::Number (&numbers)[2]) {
  std::string text;
  for (const checker::Number& n : numbers) {
    if (!text.empty()) text += ' ';
    text += n ? std::to_string(*n) : "?";
  }
  return text;
}

// A run's verdict, and how it failed when it did not pass.
struct Judged {
  Verdict verdict;
  std::string failure;  // empty when it passed
};

// A run judged: over the time limit by its processor time alone; stopped
// in wall time under it, undecided.
Judged judgeRun(const RunOutcome& run, const RunLimits& limits, const fs::path& out, const fs::path& answer,
                checker::Verdict& verdict) {
  if (run.startError != 0) {
    return {Verdict::kRunError, std::string("cannot be started: ") + std::strerror(run.startError)};
  }
  if (limits.seconds > 0 && (run.seconds > limits.seconds || run.signal == SIGXCPU)) {
    return {Verdict::kOverTime, "runs over the time limit"};
  }
  if (run.stalled) return {Verdict::kUndecided, "is stopped in wall time"};
  if (run.signal == SIGXFSZ && limits.fileSize > 0) {
    return {Verdict::kTooMuchOutput, "writes more than " + sizeText(limits.fileSize) + " of output"};
  }
  if (run.signal != 0) {
    return {Verdict::kRunError,
            "is killed by signal " + std::to_string(run.signal) + " (" + ::strsignal(run.signal) + ")"};
  }
  if (run.status != 0) return {Verdict::kRunError, "exits with status " + std::to_string(run.status)};
  verdict = checker::judge(out.c_str(), answer.c_str());
  if (verdict.kind != checker::Verdict::Kind::kCorrect) return {Verdict::kWrongAnswer, "gives a wrong answer"};
  return {Verdict::kAccepted, ""};
}

// Why the accepted submission answers a test otherwise than the solver,
// and the way out: it reads as a contestant's program reads, by C++ stream
// input, where the test relies on the solver's own reading.
void explainWrongAnswer(const std::string& path, const Test& test, const checker::Verdict& verdict) {
  std::string kinds;
  for (std::size_t k = 0; k < test.findings.size(); ++k) {
    const auto kind = static_cast<testlint::Kind>(k);
    if (test.findings[k] == 0 || !testlint::isWarning(kind)) continue;
    kinds += std::string(kinds.empty() ? "" : ", ") + "[" + testlint::kindId(kind) + "] " + testlint::kindName(kind);
  }
  std::fprintf(stderr,
               "problem-package: %s gives a wrong answer on the test %s: it answers %s, the solver %s\n"
               "problem-package: it reads the test as a contestant's program does, by C++ stream input, not by the "
               "solver's DOS text rules%s%s\n"
               "problem-package: give --no-submissions to ship and run no submissions, or leave out %s\n",
               path.c_str(), format_text::shownText(test.name).c_str(), answerText(verdict.output).c_str(),
               answerText(verdict.solution).c_str(), kinds.empty() ? "" : ", which this test relies on: ",
               kinds.c_str(), kinds.empty() ? "this test" : "the tests of that kind");
}

// A run's work folder, problem-package-PID-XXXXXX in the temporary folder,
// holds every answer: its run holds it locked while it lasts, and removes
// it at its end. One whose run was stopped (a kill) is removed by a later
// run, named: it is this user's, no run holds it, and its process is gone
// (which covers the moment between its making and its locking).
void removeStoppedRunsWork(const fs::path& tmp) {
  constexpr std::string_view kPrefix = "problem-package-";
  std::error_code error;
  for (fs::directory_iterator it(tmp, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kPrefix)) continue;
    char* rest = nullptr;
    const long pid = std::strtol(name.c_str() + kPrefix.size(), &rest, 10);
    if (pid <= 0 || std::string_view(rest).size() != 7 || *rest != '-') continue;
    const fs::path folder = tmp / name;
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
      std::fprintf(stderr, "problem-package: removed %s, the work folder of a stopped run\n",
                   format_text::shownText(folder.string()).c_str());
    }
    ::close(fd);
  }
}

// A count of seconds as the tables show it: to the hundredth.
std::string secondsShown(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

// A name as the terminal shows it.
std::string terminalText(const std::string& text) { return format_text::shownText(text); }

// A submission's path as the tables name it: without submissions/.
std::string shortName(const std::string& path) {
  constexpr std::string_view kFolder = "submissions/";
  return format_text::shownText(path.starts_with(kFolder) ? path.substr(kFolder.size()) : path);
}

// The slowest of a submission's runs, by its index; tests.size() when it
// made none.
std::size_t slowestRun(const SubmissionRuns& runs) {
  std::size_t slowest = runs.tests.size();
  for (std::size_t k = 0; k < runs.tests.size(); ++k) {
    if (runs.tests[k].verdict == Verdict::kNotRun) continue;
    if (slowest == runs.tests.size() || runs.tests[k].seconds > runs.tests[slowest].seconds) slowest = k;
  }
  return slowest;
}

// What decided a submission, in words, with a test's name `shown`: AC on
// every test, WA on a test (told apart), or why it was left out.
std::string outcomeText(const SubmissionRuns& runs, const std::vector<Test>& tests,
                        std::string (*shown)(const std::string&)) {
  if (runs.decidedBy >= runs.tests.size()) {
    return runs.accepted ? "AC on every test" : "left out: no test tells it apart";
  }
  const std::string on = std::string(verdictCode(runs.tests[runs.decidedBy].verdict)) + " on " +
                         shown(tests[runs.decidedBy].name);
  if (runs.accepted) return on;
  return runs.shipped ? "told apart by " + on : "left out: " + on;
}

// The time limit's margin over the slowest accepted run, in words, with
// the test's name as given.
std::string marginText(const Slowest& slowest, const std::string& test, std::int32_t limitMs) {
  const double limit = limitMs / 1000.0;
  std::string text = "the slowest accepted run takes " + secondsShown(slowest.seconds) + " s, on " + test + ": ";
  if (slowest.seconds * 100 < limit) return text + "the limit is over 100 times it";
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.1f", limit / slowest.seconds);
  return text + "the limit is " + secondsShown(limit - slowest.seconds) + " s over it, " + ratio + " times it";
}

// Words joined by spaces into lines of at most 80 columns (a longer word
// stands alone): the first line starts with `first`, the others with
// `indent`.
std::string wrapped(const std::vector<std::string>& words, const std::string& first, const std::string& indent) {
  constexpr std::size_t kWidth = 80;
  std::string text = first;
  std::size_t column = first.size();
  bool lineEmpty = true;
  for (const std::string& word : words) {
    if (!lineEmpty && column + 1 + word.size() > kWidth) {
      text += "\n" + indent;
      column = indent.size();
      lineEmpty = true;
    }
    if (!lineEmpty) text += ' ', ++column;
    text += word;
    column += word.size();
    lineEmpty = false;
  }
  return text + "\n";
}

// A name as Markdown text: each mark that could start markup, or end a
// table's cell, escaped, so that the name is read as it is.
std::string markdownText(const std::string& text) {
  std::string escaped;
  for (const char c : format_text::shownText(text)) {
    if (std::string_view("\\`*_[]<>|&#!~").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::string toldApartBy(const std::string& source) {
  constexpr std::string_view kMark = "// Told apart by: ";
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(kMark)) return line.substr(kMark.size());
  }
  return "a test it gets wrong";
}

Judging judgeHost(double timeLimit, std::uint64_t memoryLimitMiB) {
  const char* cxx = std::getenv("CXX");
  const char* tmp = std::getenv("TMPDIR");
  Judging j;
  j.compiler = cxx && *cxx ? cxx : "g++";
  j.compile = {60, 0, std::uint64_t{256} << 20};
  j.run = {timeLimit, memoryLimitMiB << 20, kOutputLimit};
  j.workParent = tmp && *tmp ? tmp : "/tmp";
  return j;
}

Files bundledSubmissions() {
  Files found;
  for (const EmbeddedFile& f : embeddedFiles()) {
    if (f.path.starts_with("problem_package/submissions/")) {
      found[std::string(f.path.substr(std::string_view("problem_package/").size()))] = {std::string(f.bytes)};
    }
  }
  return found;
}

std::optional<Judgement> checkSubmissions(const Files& sources, const std::vector<Test>& tests,
                                          const Judging& judging) {
  ProcessRunner processes;
  return checkSubmissions(sources, tests, judging, processes);
}

std::optional<Judgement> checkSubmissions(const Files& sources, const std::vector<Test>& tests,
                                          const Judging& judging, Runner& runner) {
  Judgement judged;
  judged.kept = sources;
  Files& kept = judged.kept;
  removeStoppedRunsWork(judging.workParent);
  std::string pattern =
      (judging.workParent / ("problem-package-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "problem-package: cannot make a work folder %s: %s\n", pattern.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  const fs::path work = pattern;
  struct Cleanup {
    fs::path work;
    int lock;
    ~Cleanup() {
      std::error_code error;
      fs::remove_all(work, error);
      if (lock >= 0) ::close(lock);
    }
  } cleanup{work, ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (cleanup.lock >= 0) ::flock(cleanup.lock, LOCK_EX);
  // Each test's answer, and an input held in memory, written once for
  // every submission; a test on disk is read from its own file (should it
  // change, the package is refused when written).
  const auto inputPath = [&](std::size_t k) {
    return tests[k].input.empty() ? tests[k].file : work / ("test" + std::to_string(k) + ".in");
  };
  const auto answerPath = [&](std::size_t k) { return work / ("test" + std::to_string(k) + ".ans"); };
  for (std::size_t k = 0; k < tests.size(); ++k) {
    std::ofstream answer(answerPath(k), std::ios::binary);
    answer << tests[k].answer;
    answer.close();
    bool written = static_cast<bool>(answer);
    if (!tests[k].input.empty()) {
      std::ofstream in(inputPath(k), std::ios::binary);
      in << tests[k].input;
      in.close();
      written = written && in;
    }
    if (!written) {
      std::fprintf(stderr, "problem-package: cannot write the tests into %s\n", work.c_str());
      return std::nullopt;
    }
  }
  // Every compile and run starts in this folder, empty.
  const fs::path folder = work / "run";
  const auto startFresh = [&] {
    if (freshFolder(folder)) return true;
    std::fprintf(stderr, "problem-package: cannot make a work folder %s\n", folder.c_str());
    return false;
  };
  bool ok = true;
  for (auto it = kept.begin(); it != kept.end();) {
    const std::string& path = it->first;
    const bool accepted = path.starts_with("submissions/accepted/");
    const fs::path source = work / fs::path(path).filename();
    std::ofstream(source, std::ios::binary) << it->second.bytes;
    const fs::path program = work / "submission";
    std::vector<std::string> compile = {judging.compiler};
    compile.insert(compile.end(), std::begin(kJudgeCompileFlags), std::end(kJudgeCompileFlags));
    compile.insert(compile.end(), {"-o", program.string(), source.string()});
    const fs::path errors = work / "compiler.txt";
    if (!startFresh()) return std::nullopt;
    const RunOutcome built = runner.run(compile, {"/dev/null", errors, errors}, folder, judging.compile);
    if (built.status != 0) {
      constexpr std::size_t kShown = 64 << 10;  // of the compiler's messages
      std::string said = fileStart(errors, kShown + 1);
      if (said.size() > kShown) said.replace(kShown, std::string::npos, "\n...\n");
      char why[128] = "";
      if (overTime(built, judging.compile)) std::snprintf(why, sizeof why, " within %g seconds", judging.compile.seconds);
      if (built.startError != 0) {
        std::snprintf(why, sizeof why, ": it cannot be started (%s)", std::strerror(built.startError));
      }
      std::fprintf(stderr, "%sproblem-package: %s does not build with %s%s (set CXX to a C++20 compiler, or give "
                   "--no-submissions)\n", said.c_str(), path.c_str(), judging.compiler.c_str(), why);
      return std::nullopt;
    }
    // In a judge's order, the sample first. The accepted one's runs end
    // at the first test it does not pass, a wrong one's at the first that
    // shows its wrong answer or a run-time error; a run over the time
    // limit tells nothing of a wrong one, which goes on.
    const fs::path out = work / "out";
    SubmissionRuns runs{.path = path, .accepted = accepted, .tests = std::vector<TestRun>(tests.size()),
                        .decidedBy = tests.size()};
    std::string failure;  // how it failed on the deciding test
    std::size_t timedOut = tests.size();  // the first test it ran over the limit or was undecided on
    checker::Verdict verdict{};
    for (std::size_t k = 0; k < tests.size() && runs.decidedBy == tests.size(); ++k) {
      Judged result;
      RunOutcome run;
      // Each run again has twice the wall time of the one before.
      RunLimits limits = judging.run;
      limits.wallSeconds = 2 * limits.seconds + 1;
      for (int attempt = 1;; ++attempt) {
        if (!startFresh()) return std::nullopt;
        run = runner.run({program.string()}, {inputPath(k), out, "/dev/null"}, folder, limits);
        result = judgeRun(run, limits, out, answerPath(k), verdict);
        if (result.verdict != Verdict::kUndecided || attempt == kRunAttempts) break;
        limits.wallSeconds *= 2;
        std::fprintf(stderr,
                     "problem-package: %s is stopped in wall time on the test %s after %.2f s of processor time, "
                     "under the limit: it runs again, stopped at %g s\n",
                     path.c_str(), format_text::shownText(tests[k].name).c_str(), run.seconds, limits.wallSeconds);
      }
      runs.tests[k] = {result.verdict, run.seconds};
      const bool timing = result.verdict == Verdict::kOverTime || result.verdict == Verdict::kUndecided;
      if (result.verdict == Verdict::kAccepted || (!accepted && timing)) {
        if (timing && timedOut == tests.size()) timedOut = k;
        continue;
      }
      runs.decidedBy = k;
      failure = result.failure;
    }
    const std::size_t failedOn = runs.decidedBy;
    const std::string failedName = failedOn < tests.size() ? format_text::shownText(tests[failedOn].name) : "";
    const bool decided = failedOn < tests.size();
    const bool shipped = accepted ? !decided : decided && runs.tests[failedOn].verdict == Verdict::kWrongAnswer;
    runs.shipped = shipped;
    judged.runs.push_back(runs);
    if (accepted && !failure.empty()) {
      if (runs.tests[failedOn].verdict == Verdict::kWrongAnswer) {
        explainWrongAnswer(path, tests[failedOn], verdict);
      } else if (runs.tests[failedOn].verdict == Verdict::kUndecided) {
        std::fprintf(stderr,
                     "problem-package: %s is stopped in wall time on the test %s each of %d times, under the time "
                     "limit in processor time (%.2f s): it waits, or the machine is too busy to measure it\n",
                     path.c_str(), failedName.c_str(), kRunAttempts, runs.tests[failedOn].seconds);
      } else {
        std::fprintf(stderr, "problem-package: %s %s on the test %s\n", path.c_str(), failure.c_str(),
                     failedName.c_str());
      }
      ok = false;
    } else if (!accepted && !shipped) {
      if (!failure.empty()) {
        std::fprintf(stderr,
                     "problem-package: %s %s on the test %s before a test shows its wrong answer, so a judge "
                     "would not call it a wrong answer: %s is left out\n",
                     path.c_str(), failure.c_str(), failedName.c_str(), path.c_str());
      } else {
        std::string also;
        if (timedOut < tests.size()) {
          also = runs.tests[timedOut].verdict == Verdict::kOverTime ? " (it runs over the time limit on the test "
                                                                      : " (it is stopped in wall time on the test ";
          also += format_text::shownText(tests[timedOut].name) + ")";
        }
        std::fprintf(stderr,
                     "problem-package: no test tells %s from a right answer%s: %s is left out (add %s)\n",
                     path.c_str(), also.c_str(), path.c_str(), toldApartBy(it->second.bytes).c_str());
      }
      it = kept.erase(it);
      continue;
    }
    ++it;
  }
  if (!ok) return std::nullopt;
  return judged;
}


const char* verdictCode(Verdict v) {
  switch (v) {
    case Verdict::kNotRun: return "-";
    case Verdict::kAccepted: return "AC";
    case Verdict::kWrongAnswer: return "WA";
    case Verdict::kRunError: return "RTE";
    case Verdict::kTooMuchOutput: return "OLE";
    case Verdict::kOverTime: return "TLE";
    case Verdict::kUndecided: return "??";
  }
  return "?";
}

std::optional<Slowest> slowestAccepted(const Judgement& judged) {
  std::optional<Slowest> slowest;
  for (const SubmissionRuns& s : judged.runs) {
    if (!s.accepted) continue;
    for (std::size_t k = 0; k < s.tests.size(); ++k) {
      if (s.tests[k].verdict != Verdict::kAccepted) continue;
      if (!slowest || s.tests[k].seconds > slowest->seconds) slowest = Slowest{s.tests[k].seconds, k};
    }
  }
  return slowest;
}

std::int32_t suggestedLimitMs(double slowestSeconds) {
  // To the millisecond first, so that 0.2 s is 200 ms and not a hair over.
  const auto ms = static_cast<std::int64_t>(std::ceil(slowestSeconds * 1000 - 1e-6));
  const std::int64_t seconds = (ms * kLimitFactor + 999) / 1000;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(seconds, 1, 3599) * 1000);
}

void judgeWithin(Judgement& judged, std::int32_t limitMs) {
  for (SubmissionRuns& runs : judged.runs) {
    for (TestRun& run : runs.tests) {
      if (run.verdict == Verdict::kAccepted && run.seconds * 1000 > limitMs) run.verdict = Verdict::kOverTime;
    }
  }
}

std::optional<std::string> limitWarning(const Judgement& judged, const std::vector<Test>& tests,
                                        std::int32_t limitMs) {
  const std::optional<Slowest> slowest = slowestAccepted(judged);
  if (!slowest || limitMs >= kLimitFactor * slowest->seconds * 1000) return std::nullopt;
  return "problem-package: the time limit " + secondsText(limitMs) + " s is less than " +
         std::to_string(kLimitFactor) + " times the slowest accepted run (" +
         secondsShown(slowest->seconds) + " s, on " + format_text::shownText(tests[slowest->test].name) +
         "), and a judge's machine may be slower: give --time-limit " + secondsText(suggestedLimitMs(slowest->seconds)) +
         ", or --time-limit-from-runs\n";
}

std::string runsTable(const Judgement& judged, const std::vector<Test>& tests, std::int32_t limitMs) {
  constexpr std::size_t kListed = 10;  // timed-out tests named for each submission
  std::string text = "problem-package: submissions on " + std::to_string(tests.size()) +
                     (tests.size() == 1 ? " test" : " tests") + ", processor seconds, limit " + secondsText(limitMs) +
                     " s:\n";
  for (const SubmissionRuns& runs : judged.runs) {
    std::vector<std::string> words = {shortName(runs.path) + ":", outcomeText(runs, tests, terminalText) + ";"};
    const std::size_t slowest = slowestRun(runs);
    if (slowest < tests.size()) {
      words.push_back("slowest " + secondsShown(runs.tests[slowest].seconds) + " on " +
                      format_text::shownText(tests[slowest].name));
    }
    text += wrapped(words, "  ", "      ");
    std::vector<std::string> timed;
    std::size_t more = 0;
    for (std::size_t k = 0; k < runs.tests.size(); ++k) {
      const Verdict v = runs.tests[k].verdict;
      if (v != Verdict::kOverTime && v != Verdict::kUndecided) continue;
      if (timed.size() == kListed) {
        ++more;
        continue;
      }
      if (!timed.empty()) timed.back() += ',';
      timed.push_back(std::string(verdictCode(v)) + " " + format_text::shownText(tests[k].name) + " " +
                      secondsShown(runs.tests[k].seconds));
    }
    if (more > 0) timed.back() += ", and " + std::to_string(more) + " more";
    if (!timed.empty()) text += wrapped(timed, "      ", "      ");
  }
  if (const std::optional<Slowest> slowest = slowestAccepted(judged)) {
    std::istringstream margin("problem-package: " +
                              marginText(*slowest, format_text::shownText(tests[slowest->test].name), limitMs));
    std::vector<std::string> words;
    for (std::string word; margin >> word;) words.push_back(word);
    text += wrapped(words, "", "  ");
  }
  return text;
}

std::string runsSummary(const Judgement& judged, const std::vector<Test>& tests) {
  std::string text =
      "# What tells each jury submission apart\n\n"
      "Each submission was run on every test as a judge runs it; a wrong one is told apart by its answer "
      "alone. The times of the runs are in the report problem-package writes beside the package.\n\n";
  for (const SubmissionRuns& runs : judged.runs) {
    text += "- " + markdownText(shortName(runs.path)) + ": " + outcomeText(runs, tests, markdownText) + "\n";
  }
  return text;
}

std::string runsReport(const Judgement& judged, const std::vector<Test>& tests, std::int32_t limitMs) {
  std::string text = std::string(kReportHeading) + "\n\n";
  text += "The time limit is " + secondsText(limitMs) +
          " s of processor time. Each time is the processor seconds of one run on the machine that made the "
          "package: the times change from run to run, and so this report is beside the package, not in it.\n\n";
  if (const std::optional<Slowest> slowest = slowestAccepted(judged)) {
    std::string margin = marginText(*slowest, markdownText(tests[slowest->test].name), limitMs);
    margin[0] = 'T';
    text += margin + ". A limit under " + std::to_string(kLimitFactor) +
            " times it is warned of; --time-limit-from-runs sets " +
            secondsText(suggestedLimitMs(slowest->seconds)) + " s.\n\n";
  }
  text += "## What tells each submission apart\n\n";
  for (const SubmissionRuns& runs : judged.runs) {
    text += "- " + markdownText(shortName(runs.path)) + ": " + outcomeText(runs, tests, markdownText) + "\n";
  }
  text += "\n## Every submission on every test\n\n"
          "AC accepted, WA wrong answer, RTE run-time error, OLE output limit, TLE time limit, ?? stopped in wall "
          "time under the limit, - not run (its runs ended at an earlier test). The test that decides each "
          "submission is in bold.\n\n| Test |";
  for (const SubmissionRuns& runs : judged.runs) text += " " + markdownText(shortName(runs.path)) + " |";
  text += "\n| --- |";
  for (std::size_t s = 0; s < judged.runs.size(); ++s) text += " --- |";
  text += "\n";
  for (std::size_t k = 0; k < tests.size(); ++k) {
    text += "| " + markdownText(tests[k].name) + " |";
    for (const SubmissionRuns& runs : judged.runs) {
      const TestRun& run = runs.tests[k];
      const std::string bold = k == runs.decidedBy ? "**" : "";
      text.append(" ").append(bold).append(verdictCode(run.verdict));
      if (run.verdict != Verdict::kNotRun) text.append(" ").append(secondsShown(run.seconds));
      text.append(bold).append(" |");
    }
    text += "\n";
  }
  return text;
}

}  // namespace problem_package
