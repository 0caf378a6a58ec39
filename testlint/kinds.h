// The kinds of the linter's findings, and their names.
#pragma once

#include <optional>
#include <string_view>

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
  kHexNumber,            // a number in the solver's "$" notation, which a contestant's program reads otherwise
  kCount
};

// A short name for each kind, as a finding shows it in brackets and as
// `--allow KIND` takes it, e.g. "low-16".
const char* kindId(Kind kind);

// A one-line name for each kind, for summaries.
const char* kindName(Kind kind);

// The kind of that short name, or nothing.
std::optional<Kind> kindOfId(std::string_view id);

// Notes explain how a line was read; only the other kinds are warnings.
inline bool isWarning(Kind kind) { return kind != Kind::kCarriageReturnAlone; }

}  // namespace testlint
