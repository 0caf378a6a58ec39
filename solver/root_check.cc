#include "solver/root_check.h"

#include "solver/io_result.h"
#include "solver/run_end.h"
#include "solver/text_reader.h"
#include "solver/text_writer.h"

namespace solver {
namespace {

// The three places at which a run can stop with a run-time error.
constexpr ErrorLocation kAfterPairCount{0x0000, 0x0001};
constexpr ErrorLocation kAfterPair{0x0000, 0x0002};
constexpr ErrorLocation kAfterAnswer{0x0000, 0x0003};

std::uint16_t indexOf(std::int16_t v) { return static_cast<std::uint16_t>(v); }

// The table lives for the whole process, in zeroed static storage whose
// pages are only touched as rows are used. A process that solves more than
// once (tests, fuzzing, the linter) gets it back as new: the rows the last
// run used, and their index entries, are cleared at the start of each run,
// which costs what that run wrote and no more.
NodeTable& freshTable() {
  static NodeTable table;
  for (std::int32_t row = 1; row <= table.count; ++row) {
    table.rowOf[indexOf(table.rows[row].value)] = 0;
    table.rows[row] = {};
  }
  table.count = 0;
  return table;
}

void appendRow(NodeTable& table, std::int16_t v, std::int16_t inCount) {
  const std::int32_t row = ++table.count;
  table.rows[row] = {v, inCount};
  table.rowOf[indexOf(v)] = static_cast<std::uint16_t>(row);
}

// Tallies `count` pairs (0, 0), as that many passes of the loop in solve
// would: 0 gets a row if it has none, and each pair adds 1 to its inCount,
// which wraps at 16 bits as one addition at a time does.
void tallyZeroPairs(NodeTable& table, std::int32_t count) {
  if (findRow(table, 0) > table.count) appendRow(table, 0, 0);
  NodeRow& zero = table.rows[findRow(table, 0)];
  zero.inCount = static_cast<std::int16_t>(zero.inCount + count);
}

}  // namespace

std::int32_t findRow(const NodeTable& table, std::int16_t v) {
  const std::int32_t row = table.rowOf[indexOf(v)];
  return row != 0 ? row : table.count + 1;
}

void solve(Platform& platform, SolveListener* listener) {
  IoResult ioResult;
  TextWriter output(platform, ioResult);
  TextReader input(platform, ioResult, listener);
  NodeTable& table = freshTable();

  const std::int16_t n = low16(input.readNumber());
  input.skipLine();
  checkIo(output, kAfterPairCount);
  if (listener) listener->pairCount(n);

  for (std::int32_t pair = 1; pair <= n; ++pair) {
    // Past the end of the text every pair left reads as (0, 0), with no
    // read and nothing to check: they are tallied at once.
    if (input.atEndOfText()) {
      input.tellStop();
      tallyZeroPairs(table, n - pair + 1);
      if (listener) listener->zeroPairs(pair, n - pair + 1, table.count);
      break;
    }
    const std::int16_t x = low16(input.readNumber());
    const std::int16_t y = low16(input.readNumber());
    input.skipLine();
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

  input.tellRest();

  std::int32_t roots = 0;
  std::int32_t root = 0;
  for (std::int32_t row = 1; row <= table.count; ++row) {
    if (table.rows[row].inCount == 0) {
      ++roots;
      root = row;
    }
  }

  bool ok = roots == 1;
  for (std::int32_t row = 1; ok && row <= table.count; ++row) {
    if (row != root && table.rows[row].inCount != 1) ok = false;
  }
  if (ok) {
    output.writeNumber(table.count);
    output.writeChar(' ');
    output.writeNumber(table.rows[root].value);
  } else {
    output.writeText("0 0");
  }
  output.writeLineEnd();
  // The answer line is written out before the last check, so that a full
  // disk or a closed pipe is reported instead of lost behind exit status 0.
  output.flush();
  checkIo(output, kAfterAnswer);
  finish(output);
}

}  // namespace solver
