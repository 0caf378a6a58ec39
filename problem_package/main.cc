// problem-package --format FORMAT --tests DIR --out OUT [options]: makes
// the whole problem package for a judge from a folder of tests. Every
// regular file in DIR but a hidden one (a name that starts with '.') is a
// test, named by its file name without its extension. Each test is read by the solver's own code: a test on which the
// solver stops with a run-time error, or with a linter warning not allowed,
// is refused with its place, and nothing is written. The answers are the
// solver's. The same folder gives the same package, byte for byte. With
// --generate RECIPE, DIR is first made from the recipe, which the package
// then holds too.
//
// Exit status: 0 written, 1 refused (nothing written) or written with its
// report lost (standard output could not be written), 2 wrong command line.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "format_text/shown_text.h"
#include "problem_package/formats.h"
#include "problem_package/generated_tests.h"
#include "problem_package/options.h"
#include "problem_package/out_folder.h"
#include "problem_package/submissions.h"
#include "problem_package/tests.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// The program's own file: /proc/self/exe's target, else `self` (its path
// as run).
fs::path programFile(const char* self) {
  std::error_code error;
  const fs::path running = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path(self) : running;
}

int nothingWritten() {
  std::fputs("problem-package: nothing written\n", stderr);
  return kRefused;
}

int refuseOut(const OutPlan& plan, const std::string& why) {
  std::fprintf(stderr, "problem-package: %s: %s\n", format_text::shownText(plan.out.string()).c_str(), why.c_str());
  return nothingWritten();
}

// The report of the submissions' runs, beside OUT: OUT.report.md.
fs::path reportPath(const fs::path& out) { return fs::path(out.string() + ".report.md"); }

// Whether the report at `path` may be replaced: nothing when it may (there
// is none, or it is one this tool wrote, or --force), or the reason it may
// not. It is never one of the inputs, nor anything but a regular file.
std::optional<std::string> checkReport(const fs::path& path, const OutPlan& plan) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  const std::string shown = format_text::shownText(path.string());
  if (error || status.type() != fs::file_type::regular) return shown + " is not a report this tool wrote";
  for (const fs::path& input : plan.inputs) {
    if (fs::equivalent(path, input, error)) return shown + " is an input, not the report";
  }
  if (plan.force) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  std::string first;
  std::getline(file, first);
  if (first != kReportHeading) return shown + " holds what this tool did not write (give --force to replace it)";
  return std::nullopt;
}

// Writes the report whole under a new name beside it, then in its place;
// nothing, or the reason it is not written.
std::optional<std::string> writeReport(const fs::path& path, const std::string& text) {
  std::string pattern = path.string() + ".new-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::strerror(errno);
  int error = 0;
  for (std::size_t done = 0; done < text.size() && error == 0;) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno != EINTR) error = errno;
    if (wrote == 0) error = EIO;
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const bool closed = ::fchmod(fd, 0666 & ~mask) == 0 && ::close(fd) == 0;
  if (error != 0 || !closed || ::rename(pattern.c_str(), path.c_str()) != 0) {
    const int why = error != 0 ? error : errno;
    ::unlink(pattern.c_str());
    return std::strerror(why);
  }
  return std::nullopt;
}

int makePackage(int argc, char** argv) {
  const std::variant<Options, int> parsed = parseOptions(argc, argv, formats());
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const Options& o = std::get<Options>(parsed);
  // A recipe is read and held to the command line before anything else.
  std::optional<GeneratedTests> generated;
  if (o.recipe && !(generated = readRecipe(o))) return nothingWritten();

  // Where the package goes is checked before any work, and again when it
  // is written. The program's own file and a checker given are inputs too:
  // OUT never replaces them.
  OutPlan plan;
  plan.out = outPath(o.out);
  plan.force = o.force;
  plan.zip = o.format->zipped;
  plan.formatFile = o.format->formatFile;
  plan.tell = [&](const std::string& what) {
    std::fprintf(stderr, "problem-package: %s: %s\n", format_text::shownText(plan.out.string()).c_str(), what.c_str());
  };
  plan.folders = {o.tests};
  if (o.sample) plan.inputs.push_back(*o.sample);
  if (o.checker) plan.inputs.push_back(*o.checker);
  if (o.statement) plan.inputs.push_back(*o.statement);
  if (o.recipe) plan.inputs.push_back(*o.recipe);
  plan.inputs.push_back(programFile(argv[0]));
  if (const std::optional<std::string> refused = checkOut(plan)) return refuseOut(plan, *refused);
  const fs::path report = reportPath(plan.out);
  if (const std::optional<std::string> refused = checkReport(report, plan)) return refuseOut(plan, *refused);
  // So is a package past what its zip holds, before any test is read.
  if (plan.zip && o.format->zipBeyondLimits) {
    if (const std::optional<std::string> beyond = o.format->zipBeyondLimits(o)) {
      return refuseOut(plan, "cannot write " + format_text::shownText(plan.out.string()) + ".zip: " + *beyond);
    }
  }

  if (generated && !writeGenerated(o, *generated)) return nothingWritten();

  // Every test is checked, so that one run names every refusal.
  const std::optional<std::vector<Test>> tests = takeTests(o);
  const std::optional<Test> sample = takeSample(o);
  if (!tests || !sample) return nothingWritten();

  // The same submissions tell the tests apart in every format; a format's
  // builder ships those that a test tells apart, or none.
  // They run as a judge runs them: the sample first, within the memory
  // limit the package states (a package that leaves it to the judge: the
  // default then).
  // The package's time limit is the one given, or with
  // --time-limit-from-runs the one the runs suggest; a limit under
  // kLimitFactor times the slowest accepted run is warned of.
  Options stated = o;
  std::optional<Judgement> judged;
  std::vector<Test> all;  // the sample, then the tests
  if (!o.noSubmissions) {
    all = {*sample};
    all.insert(all.end(), tests->begin(), tests->end());
    const std::uint64_t memory = o.format->statesMemoryLimit ? memoryLimitMiB(o) : memoryLimitMiB(Options{});
    judged = checkSubmissions(bundledSubmissions(), all, judgeHost(o.timeLimitMs / 1000.0, memory));
    if (!judged) return nothingWritten();
    const std::optional<Slowest> slowest = slowestAccepted(*judged);
    if (o.timeLimitFromRuns && slowest) {
      stated.timeLimitMs = suggestedLimitMs(slowest->seconds);
      judgeWithin(*judged, stated.timeLimitMs);
    } else if (const std::optional<std::string> warning = limitWarning(*judged, all, o.timeLimitMs)) {
      std::fputs(warning->c_str(), stderr);
    }
  }
  const Files none;
  std::optional<Files> files = o.format->build(stated, *tests, *sample, judged ? judged->kept : none);
  if (!files) return nothingWritten();
  if (generated) (*files)[o.format->recipeFile] = {generated->text, false};
  // A package that ships the submissions says what tells each apart,
  // without the times, which would make one package differ from the next.
  const bool shipsSubmissions =
      std::any_of(files->begin(), files->end(), [](const auto& f) { return f.first.starts_with("submissions/"); });
  if (judged && shipsSubmissions) (*files)[kSummaryFile] = {runsSummary(*judged, all), false};
  plan.files = std::move(*files);
  if (const std::optional<std::string> refused = writeOut(plan)) return refuseOut(plan, *refused);
  const std::string out = format_text::shownText(plan.out.string());
  if (plan.zip) {
    std::printf("problem-package: wrote %s and %s.zip (%zu %s)\n", out.c_str(), out.c_str(), tests->size(),
                tests->size() == 1 ? "test" : "tests");
  } else {
    std::printf("problem-package: wrote %s (%zu %s)\n", out.c_str(), tests->size(), tests->size() == 1 ? "test" : "tests");
  }
  // The runs' table follows, and their report beside OUT, with the times
  // that would make the package differ from run to run; a run without
  // submissions leaves no earlier report of them behind.
  if (judged) {
    std::fputs(runsTable(*judged, all, stated.timeLimitMs).c_str(), stdout);
    if (const std::optional<std::string> lost = writeReport(report, runsReport(*judged, all, stated.timeLimitMs))) {
      std::fprintf(stderr, "problem-package: wrote %s, but cannot write %s: %s\n", out.c_str(),
                   format_text::shownText(report.string()).c_str(), lost->c_str());
      return kRefused;
    }
    std::printf("problem-package: the runs' report: %s\n", format_text::shownText(report.string()).c_str());
  } else {
    std::error_code ignored;
    if (fs::is_regular_file(fs::symlink_status(report, ignored))) fs::remove(report, ignored);
  }
  // The report is the last write: a setter whose log lost it is told so.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "problem-package: wrote %s, but cannot write the report on standard output: %s\n", out.c_str(),
                 std::strerror(errno));
    return kRefused;
  }
  return kWritten;
}

}  // namespace
}  // namespace problem_package

int main(int argc, char** argv) {
  // A write to a pipe no one reads, or past the file-size limit, fails as
  // any other write does, and is reported, instead of ending the program
  // with a package half-written or its report lost.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return problem_package::makePackage(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "problem-package: %s\nproblem-package: stopped\n", e.what());
    return problem_package::kRefused;
  }
}
