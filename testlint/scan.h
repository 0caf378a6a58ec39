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

namespace testlint {

enum class Kind {
  kLineFeedEndsNoLine,   // an LF alone, which the solver does not take as a line end,
                         // makes a line skip take more lines (or the rest of the input)
  kLow16,                // a number kept as its low 16 bits
  kSplitToken,           // a token longer than 32 bytes, read as two numbers
  kEndOfText,            // a 0x1A byte that ends the text before its end
  kPairOverTwoLines,     // a pair whose second number is on a later line
  kSkippedTokens,        // tokens after the last number a line skip keeps
  kMissingPairs,         // pairs announced but not there, read as (0, 0)
  kLinesNeverRead,       // lines after the last pair
  kMalformedNumber,      // a token that stops the solver with 106
  kBeyondTableSize,      // more than 2000 distinct values
  kControlSeparator,     // a control byte taken as a separator
  kCarriageReturnAlone,  // note: a CR alone ends a line, as it does for a person too
  kByteOrderMark,        // a UTF-8 byte-order mark in front of the first number
  kMissingPairCount,     // no pair count at all: an empty file, or only blanks
  kCount
};

// A one-line name for each kind, for summaries.
const char* kindName(Kind kind);

// A short name for each kind, as a finding shows it in brackets and as
// `--allow KIND` takes it, e.g. "low-16".
const char* kindId(Kind kind);

// The kind of that short name, or nothing.
std::optional<Kind> kindOfId(std::string_view id);

// Notes explain how a line was read; only the other kinds are warnings.
inline bool isWarning(Kind kind) { return kind != Kind::kCarriageReturnAlone; }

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
  int readError = 0;          // the file could not be read to its end
  solver::RunResult run;      // what the solver writes for the test, and its exit status

  bool operator==(const ScanResult&) const = default;
};

// The findings and the solver's answer for the test that `input` delivers.
// `alsoTell`, if given, hears every step of the reading as the linter does
// (for tests that hold the findings to the places the reader told).
ScanResult scan(ByteSource& input, solver::SolveListener* alsoTell = nullptr);

}  // namespace testlint
