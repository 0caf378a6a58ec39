// checker-icpc: the output validator of an ICPC problem package (DOMjudge,
// Kattis): `checker-icpc input answer_file feedback_dir [args] < team_output`.
// Exit status 42 accepted, 43 wrong answer; anything else, 1 here, is a judge
// error. Every verdict is told in feedback_dir/judgemessage.txt; standard
// error carries what went wrong when no verdict could be given or written.
#include "checker/verdict.h"
#include "checker/verdict_text.h"
#include "judges/report.h"
#include "names/shown_text.h"

namespace {

constexpr int kAccepted = 42;
constexpr int kWrongAnswer = 43;
constexpr int kJudgeError = 1;

int fail(const std::string& why) { return judges::fail("checker-icpc", why, kJudgeError); }

}  // namespace

int run(const std::vector<std::string>& args) {
  judges::prepareStreams();
  if (args.size() < 3) return fail("usage: checker-icpc input answer_file feedback_dir [args] < team_output");
  const std::string& answer = args[1];
  std::string feedback = args[2];
  // An empty folder is no folder: the message would go to the root.
  if (feedback.empty()) return fail("feedback_dir is empty: there is no folder for judgemessage.txt");
  // Some judges pass the folder without its final separator.
  const bool separated = feedback.back() == '/' || (checker::kWindowsSeparators && feedback.back() == '\\');
  if (!separated) feedback += '/';

  // The team output may be a pipe: it is read once, from its start.
  const checker::Verdict v = checker::judge(files::standardInput(), answer.c_str());
  const std::string message = checker::explain(v, "standard input", answer);
  if (!judges::putFile(feedback + "judgemessage.txt", message)) {
    return fail("cannot write " + names::shownText(feedback) + "judgemessage.txt; the verdict was: " + message);
  }
  switch (checker::outcomeOf(v)) {
    case checker::Outcome::kAccepted: return kAccepted;
    case checker::Outcome::kWrongAnswer: return kWrongAnswer;
    // Standard input is the judge's to give: without it, no verdict.
    case checker::Outcome::kNoOutput:
    case checker::Outcome::kJudgeError: break;
  }
  return fail(message);
}
