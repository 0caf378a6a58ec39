/*
 * Turns a checker's verdict into an outcome for the judge and a line of text for people. The two
 * functions switch over the same kinds separately and share no state, so a kind moved to another
 * outcome in one needs its opening words changed in the other. Neither switch has a default; a
 * value outside the listed kinds ends as a judge error.
 */
#include "judges/verdict_text.h"

#include "format_text/shown_text.h"

namespace judges {
namespace {

std::string quotedName(std::string_view name) {
  std::string text = "\"";
  text += format_text::shownText(name);
  text += '"';
  return text;
}

// An absent number still fills its place, so a pair holding 4 and nothing reads "4 and [no
// number]".
std::string number(checker::Number n) { return n ? std::to_string(*n) : std::string("[no number]"); }

std::string numbers(const checker::Number (&pair)[2]) { return number(pair[0]) + " and " + number(pair[1]); }

}  // namespace

Outcome outcomeOf(const checker::Verdict& v) {
  using Kind = checker::Verdict::Kind;
  switch (v.kind) {
    case Kind::kCorrect: return Outcome::kAccepted;
    case Kind::kWrong:
    // Matching itself proves nothing, so handing in the answer file counts as wrong.
    case Kind::kOutputIsSolution: return Outcome::kWrongAnswer;
    case Kind::kOutputCannotOpen: return Outcome::kNoOutput;
    // A failed read of the output is the system's fault, unlike an output that cannot be opened.
    case Kind::kOutputFirstReadError:
    case Kind::kOutputReadError:
    case Kind::kSolutionCannotOpen:
    case Kind::kSolutionFirstReadError:
    case Kind::kSolutionReadError:
    case Kind::kSolutionHoldsNoAnswer: break;
  }
  return Outcome::kJudgeError;
}

// The names only go into the text and are not opened, so "standard input" serves as well as a
// path.
std::string explain(const checker::Verdict& v, std::string_view outputName, std::string_view answerName) {
  using Kind = checker::Verdict::Kind;
  const std::string output = quotedName(outputName);
  const std::string answer = quotedName(answerName);
  const char* const cannotOpen = " cannot be opened (it is missing, or not a regular file or a pipe)";
  switch (v.kind) {
    case Kind::kCorrect:
      return "correct: the output begins with " + numbers(v.output) + ", as the answer does";
    case Kind::kWrong:
      return "wrong answer: the output begins with " + numbers(v.output) + ", the answer is " + numbers(v.solution);
    case Kind::kOutputIsSolution:
      return "wrong answer: the output " + output + " is the answer file itself";
    case Kind::kOutputCannotOpen:
      return "no output: the output " + output + cannotOpen;
    case Kind::kOutputFirstReadError:
    case Kind::kOutputReadError:
      return "judge error: the system failed to read the output " + output;
    case Kind::kSolutionCannotOpen:
      return "judge error: the answer file " + answer + cannotOpen;
    case Kind::kSolutionFirstReadError:
    case Kind::kSolutionReadError:
      return "judge error: the system failed to read the answer file " + answer;
    case Kind::kSolutionHoldsNoAnswer:
      return "judge error: the answer file " + answer + " holds no answer: it begins with " + numbers(v.solution) +
             ", not two numbers";
  }
  return "judge error";
}

}  // namespace judges
