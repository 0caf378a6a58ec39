#include "problem_package/submissions.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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
#include "names/shown_text.h"
#include "problem_package/embedded_files.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// How a run ended.
struct Run {
  int status = -1;       // the exit status, or -1 when it did not exit
  bool tooLong = false;  // over the time limit, in processor time or, when stalled, in wall time
};

// Runs a program with the file as standard input and standard output into
// another. With a limit, the run may use that many seconds of processor
// time, and is stopped at twice that in wall time (a program that waits
// uses none).
Run runProgram(const std::vector<std::string>& argv, const fs::path& in, const fs::path& out,
               double limit = 0) {
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    // As a judge runs it: with the signals this tool ignores at their defaults.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout)) ::_exit(127);
    if (limit > 0) {
      // The system stops it a second after the limit, however it spends it.
      const auto seconds = static_cast<rlim_t>(std::ceil(limit)) + 1;
      const rlimit cpu = {seconds, seconds + 1};
      ::setrlimit(RLIMIT_CPU, &cpu);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  int raw = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &raw, limit > 0 ? WNOHANG : 0, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return {};
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const double elapsed = static_cast<double>(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
    if (limit > 0 && elapsed > 2 * limit + 1) {
      ::kill(pid, SIGKILL);
      while (::wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
      }
      return {-1, true};
    }
    if (done == 0) {
      const timespec pause = {0, 5'000'000};  // 5 ms between looks
      ::nanosleep(&pause, nullptr);
    }
  }
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, limit > 0 && cpu > limit};
}

// The jury's submissions, by their paths in an ICPC package.
Files submissions() {
  Files found;
  for (const EmbeddedFile& f : embeddedFiles()) {
    if (f.path.starts_with("problem_package/submissions/")) {
      found[std::string(f.path.substr(std::string_view("problem_package/").size()))] = {std::string(f.bytes)};
    }
  }
  return found;
}

// What kind of test tells a wrong submission from a right answer, as its
// source says on the line "// Told apart by: ...".
std::string toldApartBy(const std::string& source) {
  constexpr std::string_view kMark = "// Told apart by: ";
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(kMark)) return line.substr(kMark.size());
  }
  return "a test it gets wrong";
}

std::string fileText(const fs::path& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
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
                   names::shownText(folder.string()).c_str());
    }
    ::close(fd);
  }
}

}  // namespace

std::optional<Files> checkSubmissions(const std::vector<Test>& tests, double timeLimit) {
  Files kept = submissions();
  const char* cxx = std::getenv("CXX");
  const std::string compiler = cxx && *cxx ? cxx : "g++";
  const char* tmpdir = std::getenv("TMPDIR");
  const fs::path tmp = tmpdir && *tmpdir ? tmpdir : "/tmp";
  removeStoppedRunsWork(tmp);
  std::string pattern = (tmp / ("problem-package-" + std::to_string(::getpid()) + "-XXXXXX")).string();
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
  bool ok = true;
  for (auto it = kept.begin(); it != kept.end();) {
    const std::string& path = it->first;
    const bool accepted = path.starts_with("submissions/accepted/");
    const fs::path source = work / fs::path(path).filename();
    std::ofstream(source, std::ios::binary) << it->second.bytes;
    const fs::path program = work / "submission";
    std::vector<std::string> compile = {compiler};
    compile.insert(compile.end(), std::begin(kJudgeCompileFlags), std::end(kJudgeCompileFlags));
    compile.insert(compile.end(), {"-o", program.string(), source.string()});
    const fs::path errors = work / "compiler.txt";
    if (runProgram(compile, "/dev/null", errors).status != 0) {
      std::fprintf(stderr, "%sproblem-package: %s does not build with %s (set CXX to a C++20 compiler, or give "
                   "--no-submissions)\n", fileText(errors).c_str(), path.c_str(), compiler.c_str());
      return std::nullopt;
    }
    // In a judge's order, the sample first; the first test it does not
    // pass decides its result.
    const fs::path out = work / "out";
    std::string failedOn;
    std::string failure;  // how it failed there
    for (std::size_t k = 0; k < tests.size() && failedOn.empty(); ++k) {
      const Run run = runProgram({program.string()}, inputPath(k), out, timeLimit);
      if (run.tooLong) {
        failure = "runs over the time limit";
      } else if (run.status != 0) {
        failure = run.status < 0 ? "is killed" : "exits with status " + std::to_string(run.status);
      } else if (checker::judge(out.c_str(), answerPath(k).c_str()).kind != checker::Verdict::Kind::kCorrect) {
        failure = "gives a wrong answer";
      }
      if (!failure.empty()) failedOn = tests[k].name;
    }
    if (accepted && !failedOn.empty()) {
      std::fprintf(stderr, "problem-package: %s %s on the test %s\n", path.c_str(), failure.c_str(),
                   failedOn.c_str());
      ok = false;
    } else if (!accepted && (failedOn.empty() || failure != "gives a wrong answer")) {
      if (!failedOn.empty()) {
        std::fprintf(stderr,
                     "problem-package: %s %s on the test %s before a test shows its wrong answer, so a judge "
                     "would not call it a wrong answer: %s is left out\n",
                     path.c_str(), failure.c_str(), failedOn.c_str(), path.c_str());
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
