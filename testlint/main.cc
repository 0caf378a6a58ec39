// testlint [--quiet] FILE...: shows, for each test input (a file, a pipe, or
// "-" for standard input), the answer the solver will give and every place
// where the solver's reading rules make it read something other than what a
// person sees in the file.
//
// Exit status: 0 when no file has a warning, 1 when some file has one, 2
// when a file cannot be read or the command line is wrong.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testlint/byte_source.h"
#include "testlint/scan.h"

namespace {

constexpr int kClean = 0;
constexpr int kWarnings = 1;
constexpr int kTrouble = 2;

const char kUsage[] =
    "usage: testlint [--quiet] FILE...\n"
    "Shows the answer the solver gives for each test input (a file, a pipe, or - for standard\n"
    "input), and every place where it reads something other than what a person sees.\n"
    "--quiet: only the summary line of each file.\n"
    "--help, -h: this text. --version: the version.\n"
    "Exit status: 0 no warning, 1 some warning, 2 a file that cannot be read or a wrong command line.\n";

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// The solver's output without its CR LF, for a message.
std::string withoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

int cannotRead(const std::string& name, const std::string& why) {
  std::printf("%s: cannot be read: %s\n", name.c_str(), why.c_str());
  return kTrouble;
}

// Opens a test for one reading: a regular file or a pipe, or standard input
// for "-". Opening never waits, not even for a named pipe with no writer
// yet, and what was opened is judged by the open file, not by its name.
File openTest(const std::string& name, std::string& why) {
  const int fd = name == "-" ? ::dup(0) : ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
    why = "not a regular file or a pipe";
  } else if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    why = std::strerror(errno);
  } else if (std::FILE* file = ::fdopen(fd, "rb")) {
    return File(file);
  } else {
    why = std::strerror(errno);
  }
  ::close(fd);
  return nullptr;
}

int lint(const std::string& name, bool quiet) {
  // One reading: the solver's own, which the scan listens to.
  std::string why;
  const File file = openTest(name, why);
  if (!file) return cannotRead(name, why);
  testlint::FileSource input(file.get());
  const testlint::ScanResult result = testlint::scan(input);
  if (result.readError != 0) return cannotRead(name, std::strerror(result.readError));
  const solver::RunResult& run = result.run;

  if (!quiet) {
    for (const testlint::Finding& f : result.findings) {
      std::printf("%s:%llu: byte %llu: %s: %s\n", name.c_str(), static_cast<unsigned long long>(f.line),
                  static_cast<unsigned long long>(f.offset), testlint::isWarning(f.kind) ? "warning" : "note",
                  f.text.c_str());
    }
    for (std::size_t k = 0; k < result.total.size(); ++k) {
      if (result.total[k] > testlint::ScanResult::kMaxShown) {
        const auto kind = static_cast<testlint::Kind>(k);
        std::printf("%s: and %llu more: %s\n", name.c_str(),
                    static_cast<unsigned long long>(result.total[k] - testlint::ScanResult::kMaxShown),
                    testlint::kindName(kind));
      }
    }
  }
  const std::uint64_t warnings = result.warnings();
  const std::string count = warnings == 0 ? "no warnings"
                            : warnings == 1 ? "1 warning"
                                            : std::to_string(warnings) + " warnings";
  const std::string answer = run.status == 0
                                 ? "the solver answers " + withoutLineEnd(run.output)
                                 : "the solver stops with \"" + withoutLineEnd(run.output) + "\", exit status " +
                                       std::to_string(run.status);
  std::printf("%s: %s; %s\n", name.c_str(), count.c_str(), answer.c_str());
  return warnings == 0 ? kClean : kWarnings;
}

}  // namespace

int main(int argc, char** argv) {
  bool quiet = false;
  std::vector<std::string> files;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--quiet") {
      quiet = true;
    } else if (options && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return kClean;
    } else if (options && arg == "--version") {
      std::fputs("testlint (root-check-judge) " JUDGE_VERSION "\n", stdout);
      return kClean;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "testlint: unknown option %s\n%s", argv[i], kUsage);
      return kTrouble;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return kTrouble;
  }
  int status = kClean;
  for (const std::string& name : files) status = std::max(status, lint(name, quiet));
  std::fflush(stdout);
  return status;
}
