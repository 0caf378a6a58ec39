#include "solver/root_check.h"

namespace solver {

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

void tallyZeroPairs(NodeTable& table, std::int32_t count) {
  if (findRow(table, 0) > table.count) appendRow(table, 0, 0);
  NodeRow& zero = table.rows[findRow(table, 0)];
  zero.inCount = static_cast<std::int16_t>(zero.inCount + count);
}

void solve(Platform& platform, SolveListener* listener) { solveWith(platform, listener); }

void answer(const NodeTable& table, TextWriter& output) {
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
