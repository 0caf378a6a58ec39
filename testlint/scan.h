// The linter's scan: runs the solver's own code over a test, listening to
// its reading, and marks every place where that reading differs from what a
// person sees in the file. The rules of reading are the solver's alone: the
// scan places its findings from what the reader tells of each step, and
// counts lines as a person counts them (an LF, a CR LF or a CR ends one).
// The test is read once, from its start to its end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "solver/run_to_end.h"
#include "testlint/byte_source.h"
#include "testlint/kinds.h"

namespace testlint {

struct Finding {
  Kind kind;
  std::uint64_t line;    // from 1
  std::uint64_t offset;  // from 0
  std::string text;
  bool operator==(const Finding&) const = default;
};

struct ScanResult {
  // The first kMaxShown findings of each kind, in the order found.
  static constexpr std::uint64_t kMaxShown = 3;
  std::vector<Finding> findings;
  std::array<std::uint64_t, static_cast<std::size_t>(Kind::kCount)> total{};  // found, shown or not
  bool stopsWith106 = false;  // a malformed number stops the solver
  std::int32_t distinctValues = 0;  // in the solver's table once the pairs are read
  int readError = 0;          // the file could not be read to its end
  solver::RunResult run;      // what the solver writes for the test, and its exit status

  bool operator==(const ScanResult&) const = default;
};

// The findings and the solver's answer for the test that `input` delivers.
// `alsoTell`, if given, hears every step of the reading as the linter does
// (for tests that hold the findings to the places the reader told).
ScanResult scan(ByteSource& input, solver::SolveListener* alsoTell = nullptr);

}  // namespace testlint
