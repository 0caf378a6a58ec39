// checker-ejudge: a checker in ejudge's calling convention:
// `checker-ejudge input output correct`. Exit status 0 OK, 5 wrong answer,
// 4 presentation error (no output to read), 6 check failed (a judge error).
// The message goes to standard error.
#include "checker/verdict.h"
#include "checker/verdict_text.h"
#include "judges/report.h"

namespace {

constexpr int kOk = 0;
constexpr int kPresentationError = 4;
constexpr int kWrongAnswer = 5;
constexpr int kCheckFailed = 6;

}  // namespace

int run(const std::vector<std::string>& args) {
  judges::prepareStreams();
  if (args.size() != 3) {
    judges::put(stderr, "checker-ejudge: usage: checker-ejudge input output correct\n");
    return kCheckFailed;
  }
  const std::string& output = args[1];
  const std::string& answer = args[2];

  const checker::Verdict v = checker::judge(output.c_str(), answer.c_str());
  const std::string message = checker::explain(v, output, answer);
  int status = kCheckFailed;
  switch (checker::outcomeOf(v)) {
    case checker::Outcome::kAccepted: status = kOk; break;
    case checker::Outcome::kWrongAnswer: status = kWrongAnswer; break;
    case checker::Outcome::kNoOutput: status = kPresentationError; break;
    case checker::Outcome::kJudgeError: status = kCheckFailed; break;
  }
  if (!judges::put(stderr, message + "\n")) return kCheckFailed;
  return status;
}
