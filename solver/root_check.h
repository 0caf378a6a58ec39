// The solver's program logic: reads the pair list, tallies how often each
// distinct value is the second element of a pair, and writes either the
// number of distinct values and the root's value, or "0 0".
#pragma once

#include <array>
#include <cstdint>

#include "solver/io_result.h"
#include "solver/platform.h"
#include "solver/run_end.h"
#include "solver/text_reader.h"
#include "solver/text_writer.h"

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

// Where v's row number stands in rowOf.
inline std::uint16_t indexOf(std::int16_t v) { return static_cast<std::uint16_t>(v); }

// The number of the row whose value is v, or count + 1 when there is none
// yet: the number at which the caller appends it.
inline std::int32_t findRow(const NodeTable& table, std::int16_t v) {
  const std::int32_t row = table.rowOf[indexOf(v)];
  return row != 0 ? row : table.count + 1;
}

// Appends the row of v, with inCount pairs into it so far.
inline void appendRow(NodeTable& table, std::int16_t v, std::int16_t inCount) {
  const std::int32_t row = ++table.count;
  table.rows[row] = {v, inCount};
  table.rowOf[indexOf(v)] = static_cast<std::uint16_t>(row);
}

// The process's one table, empty.
NodeTable& freshTable();

// Tallies `count` pairs (0, 0), as that many passes of solve's loop would:
// 0 gets a row if it has none, and each pair adds 1 to its inCount, which
// wraps at 16 bits as one addition at a time does.
void tallyZeroPairs(NodeTable& table, std::int32_t count);

// The three places at which a run can stop with a run-time error.
inline constexpr ErrorLocation kAfterPairCount{0x0000, 0x0001};
inline constexpr ErrorLocation kAfterPair{0x0000, 0x0002};
inline constexpr ErrorLocation kAfterAnswer{0x0000, 0x0003};

// The end of a run whose pairs are all read: writes the answer line and
// exits.
[[noreturn]] void answer(const NodeTable& table, TextWriter& output);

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

// solve, telling the listener through its own type: the events of a final
// class are direct calls, folded into the loop (see TextReader).
template <typename Listener>
[[noreturn]] void solveWith(Platform& platform, Listener* listener) {
  IoResult ioResult;
  TextWriter output(platform, ioResult);
  TextReader input(platform, ioResult);
  NodeTable& table = freshTable();

  const std::int16_t n = low16(input.readNumber(listener));
  input.skipLine(listener);
  checkIo(output, kAfterPairCount);
  if (listener) listener->pairCount(n);

  for (std::int32_t pair = 1; pair <= n; ++pair) {
    // Past the end of the text every pair left reads as (0, 0), with no
    // read and nothing to check: they are tallied at once.
    if (input.atEndOfText()) {
      input.tellStop(listener);
      tallyZeroPairs(table, n - pair + 1);
      if (listener) listener->zeroPairs(pair, n - pair + 1, table.count);
      break;
    }
    const std::int16_t x = low16(input.readNumber(listener));
    const std::int16_t y = low16(input.readNumber(listener));
    input.skipLine(listener);
    checkIo(output, kAfterPair);

    if (findRow(table, x) > table.count) appendRow(table, x, 0);
    const std::int32_t row = findRow(table, y);
    if (row > table.count) {
      appendRow(table, y, 1);
    } else {
      ++table.rows[row].inCount;
    }
    if (listener) listener->pair(pair, x, y, table.count);
  }

  input.tellRest(listener);
  answer(table, output);
}

}  // namespace solver
