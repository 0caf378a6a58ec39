// checker-icpc: the output validator of an ICPC problem package (DOMjudge,
// Kattis): `checker-icpc input answer_file feedback_dir [args] < team_output`.
// Exit status 42 accepted, 43 wrong answer; anything else, 1 here, is a judge
// error. Every verdict is told in feedback_dir/judgemessage.txt; standard
// error carries what went wrong when no verdict could be given or written.
#include "checker/verdict.h"
#include "format_text/shown_text.h"
#include "judges/report.h"
#include "judges/verdict_text.h"
#include "checker/program_main.h"

namespace {

// Standard input is the judge's to give: without it, no verdict.
constexpr judges::Statuses kStatuses{/*accepted*/ 42, /*wrongAnswer*/ 43, /*noOutput*/ 1, /*judgeError*/ 1};

int fail(const std::string& why) { return judges::fail("checker-icpc", why, kStatuses.judgeError); }

constexpr char kUsage[] = "usage: checker-icpc input answer_file feedback_dir [args] < team_output";

}  // namespace

int run(const std::vector<std::string>& args) {
  judges::prepareStreams();
  if (judges::answeredAlone(args, "checker-icpc", kUsage,
                            "The output validator of an ICPC problem package: exit status 42 accepted, 43 wrong "
                            "answer, 1 a judge error; the verdict in feedback_dir/judgemessage.txt.")) {
    return 0;
  }
  if (args.size() < 3) return fail(kUsage);
  const std::string& answer = args[1];
  std::string feedback = args[2];
  // An empty folder is no folder: the message would go to the root.
  if (feedback.empty()) return fail("feedback_dir is empty: there is no folder for judgemessage.txt");
  // Some judges pass the folder without its final separator.
  const bool separated = feedback.back() == '/' || (checker::kWindowsSeparators && feedback.back() == '\\');
  if (!separated) feedback += '/';

  // The team output may be a pipe: it is read once, from its start.
  const checker::Verdict v = checker::judge(files::standardInput(), answer.c_str());
  const std::string message = judges::explain(v, "standard input", answer);
  if (!judges::putFile(feedback + "judgemessage.txt", message)) {
    return fail("cannot write " + format_text::shownText(feedback) + "judgemessage.txt; the verdict was: " + message);
  }
  const int status = judges::statusOf(judges::outcomeOf(v), kStatuses);
  return status == kStatuses.judgeError ? fail(message) : status;
}
