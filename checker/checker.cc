#include "checker/checker.h"

#include <cinttypes>
#include <cstdint>
#include <optional>

#include "checker/integer_stream.h"

namespace checker {
namespace {

using Number = std::optional<std::int32_t>;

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

void check(std::span<const char* const> args, std::FILE* report, std::size_t bufferSize) {
  if (args.size() != 3) {
    line(report, "Argument error ");
    return;
  }
  const char* const outputPath = args[1];
  const char* const solutionPath = args[2];

  IntegerStream output(bufferSize);
  if (!output.open(outputPath)) {
    cannotOpen(report, "Cannot open output file ", outputPath);
    return;
  }
  IntegerStream solution(bufferSize);
  if (!solution.open(solutionPath)) {
    cannotOpen(report, "Cannot open solution file ", solutionPath);
    return;
  }
  // An output that is the solution file itself, under another name (a
  // link a contestant's program made), would always match: it is no output.
  if (output.isSameFileAs(solution)) {
    cannotOpen(report, "Cannot open output file ", outputPath);
    return;
  }

  const Number o1 = output.read();
  const Number o2 = output.read();
  const Number s1 = solution.read();
  const Number s2 = solution.read();

  // A number that could not be read matches nothing, not even another one.
  const bool correct = o1 && o2 && s1 && s2 && *o1 == *s1 && *o2 == *s2;
  if (correct) {
    flushedLine(report, "10");
    line(report, "Correct solution ");
    return;
  }
  flushedLine(report, "0");
  line(report, "Wrogn output ");
  putNumber(report, o1);
  std::fputc(' ', report);
  putNumber(report, o2);
  std::fputs("   ", report);
  putNumber(report, s1);
  std::fputc(' ', report);
  putNumber(report, s2);
  std::fputc('\n', report);
  std::fflush(report);
}

}  // namespace checker
