#include "checker/verdict.h"

namespace checker {
namespace {

// sameFileIsNoOutput: an output named by a path may be the solution file
// itself under another name (a link a contestant's program made), which
// would always match: it is no output. An output the judge opened for us
// (standard input) is the judge's to give, and a judge may give the
// solution itself, to see that it is accepted.
template <typename Source>
Verdict judgeOpened(Source outputSource, const char* solutionPath, std::size_t bufferSize, bool sameFileIsNoOutput) {
  using Kind = Verdict::Kind;
  IntegerStream output(bufferSize);
  if (!output.open(outputSource)) return {Kind::kOutputCannotOpen, {}, {}};
  if (output.readFailed()) return {Kind::kOutputFirstReadError, {}, {}};
  IntegerStream solution(bufferSize);
  if (!solution.open(solutionPath)) return {Kind::kSolutionCannotOpen, {}, {}};
  if (solution.readFailed()) return {Kind::kSolutionFirstReadError, {}, {}};
  if (sameFileIsNoOutput && output.isSameFileAs(solution)) return {Kind::kOutputIsSolution, {}, {}};

  Verdict v{Kind::kWrong, {output.read(), output.read()}, {solution.read(), solution.read()}};
  const bool outputRead = v.output[0] && v.output[1];
  const bool solutionRead = v.solution[0] && v.solution[1];
  // A broken solution is the judge's fault whatever the output holds; a
  // number that could not be read matches nothing, not even another one.
  if (!solutionRead) {
    v.kind = solution.readFailed() ? Kind::kSolutionReadError : Kind::kSolutionHoldsNoAnswer;
  } else if (!outputRead && output.readFailed()) {
    v.kind = Kind::kOutputReadError;
  } else if (outputRead && *v.output[0] == *v.solution[0] && *v.output[1] == *v.solution[1]) {
    v.kind = Kind::kCorrect;
  }
  return v;
}

}  // namespace

Verdict judge(const char* outputPath, const char* solutionPath, std::size_t bufferSize) {
  return judgeOpened(outputPath, solutionPath, bufferSize, true);
}

Verdict judge(std::FILE* output, const char* solutionPath, std::size_t bufferSize) {
  return judgeOpened(output, solutionPath, bufferSize, false);
}

}  // namespace checker
