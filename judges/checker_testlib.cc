// checker-testlib: a checker in the calling convention of testlib-based
// judges (Codeforces, Polygon and those that take its checkers):
// `checker-testlib input output answer [report_file]`. Exit status 0 OK,
// 1 wrong answer, 2 presentation error (no output to read), 3 judge error.
// The message goes to report_file when one is named, else to standard error.
#include "checker/verdict.h"
#include "judges/verdict_text.h"
#include "judges/report.h"

namespace {

constexpr judges::Statuses kStatuses{.accepted = 0, .wrongAnswer = 1, .noOutput = 2, .judgeError = 3};

}  // namespace

int run(const std::vector<std::string>& args) {
  judges::prepareStreams();
  if (args.size() != 3 && args.size() != 4) {
    return judges::fail("checker-testlib", "usage: checker-testlib input output answer [report_file]",
                        kStatuses.judgeError);
  }
  const std::string& output = args[1];
  const std::string& answer = args[2];

  const checker::Verdict v = checker::judge(output.c_str(), answer.c_str());
  const std::string message = judges::explain(v, output, answer);
  const bool written = args.size() == 4 ? judges::putFile(args[3], message) : judges::put(stderr, message + "\n");
  if (!written) {
    return judges::fail("checker-testlib", "cannot write the report; the verdict was: " + message,
                        kStatuses.judgeError);
  }
  return judges::statusOf(judges::outcomeOf(v), kStatuses);
}
