// The solver's program logic: reads the pair list, tallies how often each
// distinct value is the second element of a pair, and writes either the
// number of distinct values and the root's value, or "0 0".
#pragma once

#include <array>
#include <cstdint>

#include "solver/platform.h"
#include "solver/text_reader.h"

namespace solver {

// Numbers keep their low 16 bits as a two's-complement value: 65537 is 1.
inline std::int16_t low16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// Values are 16-bit, so at most 65536 distinct values can occur: the table
// holds them all and every input gets its answer.
inline constexpr std::int32_t MAX_NODES = 65536;

struct NodeRow {
  std::int16_t value = 0;
  std::int16_t inCount = 0;  // pairs that had this value as their second element
};

// Rows are numbered from 1 in order of first appearance. rowOf indexes them
// by value, so a lookup never scans the rows. At most 32767 pairs are read,
// adding at most 65534 rows, so a row number fits in 16 bits.
struct NodeTable {
  std::int32_t count = 0;                     // rows in use
  std::array<NodeRow, MAX_NODES + 1> rows{};   // rows[0] is never used
  std::array<std::uint16_t, 65536> rowOf{};    // by value as unsigned 16 bits; 0: no row yet
};

// The number of the row whose value is v, or count + 1 when there is none
// yet: the number at which the caller appends it.
std::int32_t findRow(const NodeTable& table, std::int16_t v);

// Told of each step of a solve, beside what its reader does, for a tool
// that explains how a test is read.
class SolveListener : public ReadListener {
 public:
  // Line 1 is read and checked: `n` pairs are announced.
  virtual void pairCount(std::int16_t n) = 0;
  // Pair `index` (from 1) is read, checked and tallied; `values` distinct
  // values are in the table now.
  virtual void pair(std::int32_t index, std::int16_t x, std::int16_t y, std::int32_t values) = 0;
  // Pairs `from` to `from + count - 1` are past the end of the text: each
  // reads as (0, 0), and none is read. They are tallied, and `values`
  // distinct values are in the table now.
  virtual void zeroPairs(std::int32_t from, std::int32_t count, std::int32_t values) = 0;
};

// The whole run, from reading standard input to exiting: the status is 0
// after the answer line, or a run-time error code. A listener is told of
// every step, its reader's too; at the end of the pairs, before the answer,
// it is told of the bytes read and not consumed.
[[noreturn]] void solve(Platform& platform, SolveListener* listener = nullptr);

}  // namespace solver
