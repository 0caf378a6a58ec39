// The verdict in plain English, for the front ends that other judges run:
// what each verdict becomes for a judge, and the one line that tells why.
#pragma once

#include <string>
#include <string_view>

#include "checker/verdict.h"

namespace judges {

enum class Outcome {
  kAccepted,
  kWrongAnswer,
  kNoOutput,    // the output cannot be opened: no output to judge
  kJudgeError,  // the judge's own fault: a broken answer file, a failed read
};

Outcome outcomeOf(const checker::Verdict& v);

// One line, without its end, saying what was judged and why, e.g.
// "wrong answer: the output begins with 4 and 2, the answer is 4 and 1".
// The names are shown as format_text::shownText() shows them.
std::string explain(const checker::Verdict& v, std::string_view outputName, std::string_view answerName);

}  // namespace judges
