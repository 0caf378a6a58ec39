#include "checker/checker.h"

#include <cinttypes>

#include "checker/verdict.h"

namespace checker {
namespace {

// Write failures are not checked: the report is the only channel there is,
// and the exit status is 0 whatever happens.
void line(std::FILE* report, const char* text) {
  std::fputs(text, report);
  std::fputc('\n', report);
}

void flushedLine(std::FILE* report, const char* text) {
  line(report, text);
  std::fflush(report);
}

void cannotOpen(std::FILE* report, const char* what, const char* path) {
  flushedLine(report, "0");
  std::fputs(what, report);
  flushedLine(report, path);
}

// A number that could not be read is shown as "?".
void putNumber(std::FILE* report, Number n) {
  if (n) {
    std::fprintf(report, "%" PRId32, *n);
  } else {
    std::fputc('?', report);
  }
}

}  // namespace

void check(const char* const* args, std::size_t count, std::FILE* report, std::size_t bufferSize) {
  if (count != 3) {
    line(report, "Argument error ");
    return;
  }
  const char* const outputPath = args[1];
  const char* const solutionPath = args[2];

  using Kind = Verdict::Kind;
  const Verdict v = judge(outputPath, solutionPath, bufferSize);
  switch (v.kind) {
    case Kind::kCorrect:
      flushedLine(report, "10");
      line(report, "Correct solution ");
      return;
    // A file whose first read fails could as well not have opened.
    case Kind::kOutputCannotOpen:
    case Kind::kOutputIsSolution:
    case Kind::kOutputFirstReadError:
      cannotOpen(report, "Cannot open output file ", outputPath);
      return;
    case Kind::kSolutionCannotOpen:
    case Kind::kSolutionFirstReadError:
      cannotOpen(report, "Cannot open solution file ", solutionPath);
      return;
    case Kind::kWrong:
    case Kind::kOutputReadError:
    case Kind::kSolutionReadError:
    case Kind::kSolutionHoldsNoAnswer:
      break;
  }
  // Whatever could not be read scores 0, and shows as "?".
  flushedLine(report, "0");
  line(report, "Wrogn output ");
  putNumber(report, v.output[0]);
  std::fputc(' ', report);
  putNumber(report, v.output[1]);
  std::fputs("   ", report);
  putNumber(report, v.solution[0]);
  std::fputc(' ', report);
  putNumber(report, v.solution[1]);
  std::fputc('\n', report);
  std::fflush(report);
}

}  // namespace checker
