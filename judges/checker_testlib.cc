// checker-testlib: a checker in the calling convention of testlib-based
// judges (Codeforces, Polygon and those that take its checkers):
// `checker-testlib input output answer [report_file]`. Exit status 0 OK,
// 1 wrong answer, 2 presentation error (no output to read), 3 judge error.
// The message goes to report_file when one is named, else to standard error.
#include "checker/verdict.h"
#include "checker/verdict_text.h"
#include "judges/report.h"

namespace {

constexpr int kOk = 0;
constexpr int kWrongAnswer = 1;
constexpr int kPresentationError = 2;
constexpr int kFail = 3;

}  // namespace

int run(const std::vector<std::string>& args) {
  judges::prepareStreams();
  if (args.size() != 3 && args.size() != 4) {
    judges::put(stderr, "checker-testlib: usage: checker-testlib input output answer [report_file]\n");
    return kFail;
  }
  const std::string& output = args[1];
  const std::string& answer = args[2];

  const checker::Verdict v = checker::judge(output.c_str(), answer.c_str());
  const std::string message = checker::explain(v, output, answer);
  int status = kFail;
  switch (checker::outcomeOf(v)) {
    case checker::Outcome::kAccepted: status = kOk; break;
    case checker::Outcome::kWrongAnswer: status = kWrongAnswer; break;
    case checker::Outcome::kNoOutput: status = kPresentationError; break;
    case checker::Outcome::kJudgeError: status = kFail; break;
  }
  const bool written = args.size() == 4 ? judges::putFile(args[3], message) : judges::put(stderr, message + "\n");
  if (!written) {
    judges::put(stderr, "checker-testlib: cannot write the report; the verdict was: " + message + "\n");
    return kFail;
  }
  return status;
}
