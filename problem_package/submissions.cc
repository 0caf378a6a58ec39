#include "problem_package/submissions.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "checker/verdict.h"
#include "problem_package/embedded_files.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// Runs a program with the file as standard input and standard output into
// another; its exit status, or -1.
int runProgram(const std::vector<std::string>& argv, const fs::path& in, const fs::path& out) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout)) ::_exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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

}  // namespace

std::optional<Files> checkSubmissions(const std::vector<Test>& tests) {
  Files kept = submissions();
  const char* cxx = std::getenv("CXX");
  const std::string compiler = cxx && *cxx ? cxx : "g++";
  char pattern[] = "/tmp/problem-package-XXXXXX";
  if (!::mkdtemp(pattern)) return std::nullopt;
  const fs::path work = pattern;
  // Each test's input and answer, written once for every submission.
  const auto inputPath = [&](std::size_t k) { return work / ("test" + std::to_string(k) + ".in"); };
  const auto answerPath = [&](std::size_t k) { return work / ("test" + std::to_string(k) + ".ans"); };
  for (std::size_t k = 0; k < tests.size(); ++k) {
    std::ofstream(inputPath(k), std::ios::binary) << tests[k].input;
    std::ofstream(answerPath(k), std::ios::binary) << tests[k].answer;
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
    if (runProgram(compile, "/dev/null", work / "compiler.txt") != 0) {
      std::fprintf(stderr, "problem-package: %s does not build with %s; the submissions are not checked\n",
                   path.c_str(), compiler.c_str());
      break;
    }
    std::string failedOn;
    const fs::path out = work / "out";
    for (std::size_t k = 0; k < tests.size(); ++k) {
      const int status = runProgram({program.string()}, inputPath(k), out);
      const checker::Verdict v = checker::judge(out.c_str(), answerPath(k).c_str());
      if (status != 0 || v.kind != checker::Verdict::Kind::kCorrect) {
        failedOn = tests[k].name;
        break;
      }
    }
    if (accepted && !failedOn.empty()) {
      std::fprintf(stderr, "problem-package: %s fails on the test %s\n", path.c_str(), failedOn.c_str());
      ok = false;
    }
    if (!accepted && failedOn.empty()) {
      std::fprintf(stderr,
                   "problem-package: no test tells %s from a right answer: it is left out (add a test that it "
                   "gets wrong)\n",
                   path.c_str());
      it = kept.erase(it);
      continue;
    }
    ++it;
  }
  fs::remove_all(work);
  if (!ok) return std::nullopt;
  return kept;
}

}  // namespace problem_package
