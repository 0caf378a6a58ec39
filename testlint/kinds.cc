/*
 * Keeps one table that ties each kind of finding to its short id and its one-line name. kindId and
 * kindName index it directly by the enum's value, while kindOfId searches it by id. The direct
 * lookup depends on the table's length and order, which are both checked at compile time.
 */
#include "testlint/kinds.h"

#include <cstddef>
#include <iterator>

namespace testlint {
namespace {

struct Names {
  Kind kind;
  const char* id;
  const char* name;
};

// In the order of Kind.
constexpr Names kNames[] = {
    {Kind::kLineFeedEndsNoLine, "lf-alone", "LF alone ends no line"},
    {Kind::kLow16, "low-16", "number kept as its low 16 bits"},
    {Kind::kSplitToken, "split-token", "token split after 32 bytes"},
    {Kind::kEndOfText, "end-of-text", "0x1A ends the text early"},
    {Kind::kPairOverTwoLines, "pair-over-two-lines", "pair written over two lines"},
    {Kind::kSkippedTokens, "skipped-tokens", "rest of a line skipped"},
    {Kind::kMissingPairs, "missing-pairs", "pairs missing, read as (0, 0)"},
    {Kind::kLinesNeverRead, "lines-never-read", "lines never read"},
    {Kind::kMalformedNumber, "malformed-number", "malformed number: the solver stops with 106"},
    {Kind::kBeyondTableSize, "table-size", "more than 2000 distinct values"},
    {Kind::kControlSeparator, "control-byte", "control byte taken as a blank"},
    {Kind::kCarriageReturnAlone, "cr-alone", "CR alone ends a line"},
    {Kind::kByteOrderMark, "byte-order-mark", "byte-order mark in front of the first number"},
    {Kind::kMissingPairCount, "missing-count", "no pair count"},
    {Kind::kHexNumber, "hex-number", "number in the solver's $ hexadecimal notation"},
};
// kCount stands last in Kind, so its value is the number of kinds; a new kind without a row stops
// the build here.
static_assert(std::size(kNames) == static_cast<std::size_t>(Kind::kCount));

// The length check alone would miss two swapped rows, which would give both kinds each other's
// names.
constexpr bool inOrder() {
  for (std::size_t k = 0; k < std::size(kNames); ++k) {
    if (kNames[k].kind != static_cast<Kind>(k)) return false;
  }
  return true;
}
static_assert(inOrder());

}  // namespace

// kCount is no kind and would index one past the table, so it gives "?".
const char* kindId(Kind kind) { return kind < Kind::kCount ? kNames[static_cast<std::size_t>(kind)].id : "?"; }

const char* kindName(Kind kind) { return kind < Kind::kCount ? kNames[static_cast<std::size_t>(kind)].name : "?"; }

// The match is exact, case included: "low-16" gives kLow16, "LOW-16" nothing.
std::optional<Kind> kindOfId(std::string_view id) {
  for (const Names& n : kNames) {
    if (id == n.id) return n.kind;
  }
  return std::nullopt;
}

}  // namespace testlint
