// The verdict in plain English, for the front ends that other judges run:
// what each verdict becomes for a judge, and the one line that tells why.
#pragma once

#include <string>
#include <string_view>

#include "checker/verdict.h"

namespace checker {

enum class Outcome {
  kAccepted,
  kWrongAnswer,
  kNoOutput,    // the output cannot be opened: no output to judge
  kJudgeError,  // the judge's own fault: a broken answer file, a failed read
};

Outcome outcomeOf(const Verdict& v);

// One line, without its end, saying what was judged and why, e.g.
// "wrong answer: the output begins with 4 and 2, the answer is 4 and 1".
// The names are shown as shownText() shows them.
std::string explain(const Verdict& v, std::string_view outputName, std::string_view answerName);

// Bytes as a message shows them, so that no name can forge a line or a
// terminal's state: printable ASCII and well-formed UTF-8 as they are;
// control bytes, backslash, double quote and bytes that are not UTF-8 as
// \xNN.
std::string shownText(std::string_view bytes);

}  // namespace checker
