// Shared by the solver's fuzz targets: one whole run over the fake platform,
// and the shapes that every run's output must have.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/escaped.h"
#include "solver/fake_platform.h"
#include "solver/run_to_end.h"

namespace fuzz {

using Run = solver::RunResult;

inline Run runSolver(std::string_view input) {
  solver::FakePlatform platform;
  platform.recordWrites = false;
  platform.input = input;
  return solver::runToEnd(platform);
}

// Stops the process with both runs shown; libFuzzer keeps the input.
[[noreturn]] inline void differ(const char* what, const Run& got, const Run& want) {
  std::fprintf(stderr, "%s\n  got:  status %d, output \"%s\"\n  want: status %d, output \"%s\"\n", what,
               got.status, escaped(got.output).c_str(), want.status, escaped(want.output).c_str());
  std::abort();
}

[[noreturn]] inline void broken(const char* what, const Run& run) {
  std::fprintf(stderr, "%s: status %d, output \"%s\"\n", what, run.status, escaped(run.output).c_str());
  std::abort();
}

// Reads a decimal number without leading zeros from text at pos; false when
// there is none or it is beyond `limit` in magnitude.
inline bool decimal(std::string_view text, std::size_t& pos, std::int64_t& value, std::int64_t limit) {
  const std::size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    if (value > limit) return false;
    ++pos;
  }
  if (pos == start) return false;
  return text[start] != '0' || pos == start + 1;
}

// The answer line: "0 0", or a count of at least 2 (at most one more than
// the 32767 pairs there can be), a blank and a 16-bit value; then CR LF.
inline bool isAnswerLine(std::string_view text) {
  if (text == "0 0\r\n") return true;
  std::size_t pos = 0;
  std::int64_t count = 0;
  if (!decimal(text, pos, count, 32768) || count < 2) return false;
  if (pos == text.size() || text[pos++] != ' ') return false;
  const bool negative = pos < text.size() && text[pos] == '-';
  if (negative) ++pos;
  std::int64_t root = 0;
  if (!decimal(text, pos, root, negative ? 32768 : 32767)) return false;
  if (negative && root == 0) return false;
  return text.substr(pos) == "\r\n";
}

// The report of a run-time error with the given code at one of the checks
// that follow a line of input.
inline bool isInputErrorReport(std::string_view text, int code) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", code & 0xFF);
  const std::string head = std::string("Runtime error ") + digits + " at 0000:000";
  return text.size() == head.size() + 4 && text.substr(0, head.size()) == head &&
         (text[head.size()] == '1' || text[head.size()] == '2') && text.substr(head.size() + 1) == ".\r\n";
}

}  // namespace fuzz
