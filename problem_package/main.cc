// problem-package --format icpc|cms|dmoj --tests DIR --out OUT [options]: makes
// the whole problem package for a judge from a folder of tests. Every
// regular file in DIR but a hidden one (a name that starts with '.') is a
// test, named by its file name without its extension. Each test is read by the solver's own code: a test on which the
// solver stops with a run-time error, or with a linter warning not allowed,
// is refused with its place, and nothing is written. The answers are the
// solver's. The same folder gives the same package, byte for byte.
//
// Exit status: 0 written, 1 refused (nothing written) or written with its
// report lost (standard output could not be written), 2 wrong command line.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <variant>

#include "format_text/shown_text.h"
#include "problem_package/formats.h"
#include "problem_package/options.h"
#include "problem_package/out_folder.h"
#include "problem_package/submissions.h"
#include "problem_package/tests.h"

namespace problem_package {
namespace {

int nothingWritten() {
  std::fputs("problem-package: nothing written\n", stderr);
  return kRefused;
}

int refuseOut(const OutPlan& plan, const std::string& why) {
  std::fprintf(stderr, "problem-package: %s: %s\n", format_text::shownText(plan.out.string()).c_str(), why.c_str());
  return nothingWritten();
}

int makePackage(int argc, char** argv) {
  const std::variant<Options, int> parsed = parseOptions(argc, argv);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const Options& o = std::get<Options>(parsed);

  // Where the package goes is checked before any work, and again when it
  // is written. The program's own file and a checker given are inputs too:
  // OUT never replaces them.
  OutPlan plan;
  plan.out = outPath(o.out);
  plan.force = o.force;
  plan.zip = o.format == "icpc";
  plan.formatFile = o.format == "icpc" ? "problem.yaml" : o.format == "cms" ? "task.yaml" : "init.yml";
  plan.tell = [&](const std::string& what) {
    std::fprintf(stderr, "problem-package: %s: %s\n", format_text::shownText(plan.out.string()).c_str(), what.c_str());
  };
  plan.folders = {o.tests};
  if (o.sample) plan.inputs.push_back(*o.sample);
  if (o.checker) plan.inputs.push_back(*o.checker);
  if (o.statement) plan.inputs.push_back(*o.statement);
  plan.inputs.push_back(programFile(argv[0]));
  if (const std::optional<std::string> refused = checkOut(plan)) return refuseOut(plan, *refused);
  // So is a package past what its zip holds, before any test is read.
  if (plan.zip) {
    if (const std::optional<std::string> beyond = icpcZipBeyondLimits(o)) {
      return refuseOut(plan, "cannot write " + format_text::shownText(plan.out.string()) + ".zip: " + *beyond);
    }
  }

  // Every test is checked, so that one run names every refusal.
  const std::optional<std::vector<Test>> tests = takeTests(o);
  const std::optional<Test> sample = takeSample(o);
  if (!tests || !sample) return nothingWritten();

  // The same submissions tell the tests apart in every format; an ICPC or
  // DMOJ package ships those that a test tells apart.
  // They run as a judge runs them: the sample first, within the memory
  // limit the package states (the ICPC package leaves it to the judge:
  // the default then).
  std::optional<Files> submissions = Files{};
  if (!o.noSubmissions) {
    std::vector<Test> all = {*sample};
    all.insert(all.end(), tests->begin(), tests->end());
    const std::string& memory = o.format != "icpc" ? o.memoryLimit : Options{}.memoryLimit;
    submissions = checkSubmissions(bundledSubmissions(), all, judgeHost(std::stod(o.timeLimit), std::stoull(memory)));
    if (!submissions) return nothingWritten();
  }

  std::optional<Files> files = o.format == "icpc"   ? icpcPackage(o, *tests, *sample, *submissions)
                               : o.format == "dmoj" ? dmojPackage(o, *tests, *sample, *submissions)
                                                    : cmsPackage(o, *tests, *sample);
  if (!files) return nothingWritten();
  plan.files = std::move(*files);
  if (const std::optional<std::string> refused = writeOut(plan)) return refuseOut(plan, *refused);
  const std::string out = format_text::shownText(plan.out.string());
  if (plan.zip) {
    std::printf("problem-package: wrote %s and %s.zip (%zu %s)\n", out.c_str(), out.c_str(), tests->size(),
                tests->size() == 1 ? "test" : "tests");
  } else {
    std::printf("problem-package: wrote %s (%zu %s)\n", out.c_str(), tests->size(), tests->size() == 1 ? "test" : "tests");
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
