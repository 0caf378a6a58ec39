// checker-cms: the comparator of a CMS Batch task (a manager named checker):
// `checker-cms input correct_output contestant_output [args]` (later CMS
// versions pass the task type after the files; it is ignored). When it can
// judge it exits with 0 and writes the outcome, 1.0 or 0.0, as the first
// line of standard output, and CMS's message key, translate:success or
// translate:wrong, as the first line of standard error; the reason follows
// on the second as "ADMIN_MESSAGE: reason", which CMS shows its admins
// (ASCII only: CMS refuses a message with some other characters). A judge
// error (a broken correct output, a failed read or write, a wrong command
// line) exits with 1: CMS reports the checker failed and reads nothing.
#include "checker/verdict.h"
#include "format_text/cms_admin_text.h"
#include "judges/verdict_text.h"
#include "judges/report.h"
#include "checker/program_main.h"

namespace {

// The outcome line tells accepted from not; only a judge error has a status
// of its own.
constexpr judges::Statuses kStatuses{/*accepted*/ 0, /*wrongAnswer*/ 0, /*noOutput*/ 0, /*judgeError*/ 1};

int fail(const std::string& why) { return judges::fail("checker-cms", why, kStatuses.judgeError); }

constexpr char kUsage[] = "usage: checker-cms input correct_output contestant_output [args]";

}  // namespace

int run(const std::vector<std::string>& args) {
  judges::prepareStreams();
  if (judges::answeredAlone(args, "checker-cms", kUsage,
                            "The comparator of a CMS Batch task: 1.0 or 0.0 on standard output, CMS's message key "
                            "and the reason on standard error; exit status 1 for a judge error.")) {
    return 0;
  }
  if (args.size() < 3) return fail(kUsage);
  const std::string& answer = args[1];
  const std::string& output = args[2];

  const checker::Verdict v = checker::judge(output.c_str(), answer.c_str());
  const std::string message = judges::explain(v, output, answer);
  const judges::Outcome outcome = judges::outcomeOf(v);
  const int status = judges::statusOf(outcome, kStatuses);
  if (status == kStatuses.judgeError) return fail(message);
  const bool accepted = outcome == judges::Outcome::kAccepted;
  if (!judges::put(stdout, accepted ? "1.0\n" : "0.0\n")) return fail("cannot write the outcome: " + message);
  const std::string key = accepted ? "translate:success\n" : "translate:wrong\n";
  if (!judges::put(stderr, key + format_text::cmsAdminMessage(message) + "\n")) return kStatuses.judgeError;
  return status;
}
