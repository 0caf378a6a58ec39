// checker-testlib: a checker in the calling convention of testlib-based
// judges (Codeforces, Polygon and those that take its checkers):
// `checker-testlib [--testset X] [--group Y] input output answer
// [report_file [-appes]]`. Exit status 0 OK, 1 wrong answer, 2 presentation
// error (no output to read), 3 judge error. The message goes to report_file
// when one is named, else to standard error; with -appes the report file
// holds testlib's XML result instead: the outcome and the message. A report
// file that is the process's own standard output or standard error
// (/dev/stdout, for a judge that takes the checker's standard output as its
// feedback) is written to that stream; a link to any other file is refused.
// The test set and group that judges name in front of the files are
// ignored.
#include "checker/verdict.h"
#include "format_text/markup_text.h"
#include "judges/report.h"
#include "judges/verdict_text.h"
#include "checker/program_main.h"

namespace {

constexpr judges::Statuses kStatuses{/*accepted*/ 0, /*wrongAnswer*/ 1, /*noOutput*/ 2, /*judgeError*/ 3};

// testlib's names of the outcomes in its XML result, by exit status.
constexpr const char* kXmlOutcomes[] = {"accepted", "wrong-answer", "presentation-error", "fail"};

int fail(const std::string& why) { return judges::fail("checker-testlib", why, kStatuses.judgeError); }

constexpr char kUsage[] =
    "usage: checker-testlib [--testset X] [--group Y] input output answer [report_file [-appes]]";

}  // namespace

int run(const std::vector<std::string>& given) {
  judges::prepareStreams();
  if (judges::answeredAlone(given, "checker-testlib", kUsage,
                            "A checker in testlib's conventions: exit status 0 OK, 1 wrong answer, 2 presentation "
                            "error, 3 judge error; the message in report_file, or on standard error.")) {
    return 0;
  }
  std::vector<std::string> args = given;
  while (args.size() >= 2 && (args[0] == "--testset" || args[0] == "--group")) {
    args.erase(args.begin(), args.begin() + 2);
  }
  const bool xml = args.size() == 5 && args[4] == "-appes";
  if (args.size() != 3 && args.size() != 4 && !xml) {
    return fail(kUsage);
  }
  const std::string& output = args[1];
  const std::string& answer = args[2];

  const checker::Verdict v = checker::judge(output.c_str(), answer.c_str());
  const std::string message = judges::explain(v, output, answer);
  const int status = judges::statusOf(judges::outcomeOf(v), kStatuses);
  const std::string report =
      xml ? std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><result outcome = \"") + kXmlOutcomes[status] +
                "\">" + format_text::markupText(message) + "</result>"
          : message;
  const bool written = args.size() >= 4 ? judges::putReport(args[3], report) : judges::put(stderr, message + "\n");
  if (!written) return fail("cannot write the report; the verdict was: " + message);
  return status;
}
