// checker-ejudge: a checker in ejudge's calling convention:
// `checker-ejudge input output correct`. Exit status 0 OK, 5 wrong answer,
// 4 presentation error (no output to read), 6 check failed (a judge error).
// The message goes to standard error.
#include "checker/verdict.h"
#include "judges/verdict_text.h"
#include "judges/report.h"
#include "checker/program_main.h"

namespace {

constexpr judges::Statuses kStatuses{/*accepted*/ 0, /*wrongAnswer*/ 5, /*noOutput*/ 4, /*judgeError*/ 6};

constexpr char kUsage[] = "usage: checker-ejudge input output correct";

}  // namespace

int run(const std::vector<std::string>& args) {
  judges::prepareStreams();
  if (judges::answeredAlone(args, "checker-ejudge", kUsage,
                            "A checker in ejudge's conventions: exit status 0 OK, 5 wrong answer, 4 presentation "
                            "error, 6 check failed; the message on standard error.")) {
    return 0;
  }
  if (args.size() != 3) return judges::fail("checker-ejudge", kUsage, kStatuses.judgeError);
  const std::string& output = args[1];
  const std::string& answer = args[2];

  const checker::Verdict v = checker::judge(output.c_str(), answer.c_str());
  const std::string message = judges::explain(v, output, answer);
  if (!judges::put(stderr, message + "\n")) return kStatuses.judgeError;
  return judges::statusOf(judges::outcomeOf(v), kStatuses);
}
