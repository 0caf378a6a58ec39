#include "problem_package/submissions.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// How a run that did not pass failed, or nothing when it passed.
std::string failureOf(const RunOutcome& run, const RunLimits& limits, const fs::path& out, const fs::path& answer,
                      checker::Verdict& verdict) {
  if (run.startError != 0) return std::string("cannot be started: ") + std::strerror(run.startError);
  if (overTime(run, limits)) return "runs over the time limit";
  if (run.signal == SIGXFSZ && limits.fileSize > 0) {
    return "writes more than " + sizeText(limits.fileSize) + " of output";
  }
  if (run.signal != 0) {
    return "is killed by signal " + std::to_string(run.signal) + " (" + ::strsignal(run.signal) + ")";
  }
  if (run.status != 0) return "exits with status " + std::to_string(run.status);
  verdict = checker::judge(out.c_str(), answer.c_str());
  if (verdict.kind != checker::Verdict::Kind::kCorrect) return "gives a wrong answer";
  return "";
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

std::optional<Files> checkSubmissions(const Files& sources, const std::vector<Test>& tests, const Judging& judging) {
  ProcessRunner processes;
  return checkSubmissions(sources, tests, judging, processes);
}

std::optional<Files> checkSubmissions(const Files& sources, const std::vector<Test>& tests, const Judging& judging,
                                      Runner& runner) {
  Files kept = sources;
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
    // In a judge's order, the sample first; the first test it does not
    // pass decides its result.
    const fs::path out = work / "out";
    std::size_t failedOn = tests.size();
    std::string failure;  // how it failed there
    checker::Verdict verdict{};
    for (std::size_t k = 0; k < tests.size() && failure.empty(); ++k) {
      if (!startFresh()) return std::nullopt;
      const RunOutcome run = runner.run({program.string()}, {inputPath(k), out, "/dev/null"}, folder, judging.run);
      failure = failureOf(run, judging.run, out, answerPath(k), verdict);
      if (!failure.empty()) failedOn = k;
    }
    const std::string failedName = failedOn < tests.size() ? format_text::shownText(tests[failedOn].name) : "";
    if (accepted && !failure.empty()) {
      if (failure == "gives a wrong answer") {
        explainWrongAnswer(path, tests[failedOn], verdict);
      } else {
        std::fprintf(stderr, "problem-package: %s %s on the test %s\n", path.c_str(), failure.c_str(),
                     failedName.c_str());
      }
      ok = false;
    } else if (!accepted && (failure.empty() || failure != "gives a wrong answer")) {
      if (!failure.empty()) {
        std::fprintf(stderr,
                     "problem-package: %s %s on the test %s before a test shows its wrong answer, so a judge "
                     "would not call it a wrong answer: %s is left out\n",
                     path.c_str(), failure.c_str(), failedName.c_str(), path.c_str());
      } else {
        std::fprintf(stderr,
                     "problem-package: no test tells %s from a right answer: %s is left out (add %s)\n",
                     path.c_str(), path.c_str(), toldApartBy(it->second.bytes).c_str());
      }
      it = kept.erase(it);
      continue;
    }
    ++it;
  }
  if (!ok) return std::nullopt;
  return kept;
}

}  // namespace problem_package
