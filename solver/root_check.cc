#include "solver/root_check.h"

#include <cstdlib>
#include <memory>
#include <new>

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

// Numbers keep their low 16 bits as a two's-complement value: 65537 is 1.
std::int16_t low16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// The table is allocated zeroed by calloc, so that its pages are only
// touched as rows are used instead of being cleared up front.
struct FreeTable {
  void operator()(NodeTable* table) const { std::free(table); }
};

NodeTable* newTable() {
  void* zeroed = std::calloc(1, sizeof(NodeTable));
  if (!zeroed) throw std::bad_alloc();
  return static_cast<NodeTable*>(zeroed);
}

void appendRow(NodeTable& table, std::int16_t v, std::int16_t inCount) {
  const std::int32_t row = ++table.count;
  table.rows[row] = {v, inCount};
  table.rowOf[indexOf(v)] = static_cast<std::uint16_t>(row);
}

}  // namespace

std::int32_t findRow(const NodeTable& table, std::int16_t v) {
  const std::int32_t row = table.rowOf[indexOf(v)];
  return row != 0 ? row : table.count + 1;
}

void solve(Platform& platform) {
  IoResult ioResult;
  TextWriter output(platform, ioResult);
  TextReader input(platform, ioResult, output);
  const std::unique_ptr<NodeTable, FreeTable> table(newTable());

  const std::int16_t n = low16(input.readNumber());
  input.skipLine();
  checkIo(output, kAfterPairCount);

  for (std::int32_t pair = 1; pair <= n; ++pair) {
    const std::int16_t x = low16(input.readNumber());
    const std::int16_t y = low16(input.readNumber());
    input.skipLine();
    checkIo(output, kAfterPair);

    if (findRow(*table, x) > table->count) appendRow(*table, x, 0);
    const std::int32_t row = findRow(*table, y);
    if (row > table->count) {
      appendRow(*table, y, 1);
    } else {
      ++table->rows[row].inCount;
    }
  }

  std::int32_t roots = 0;
  std::int32_t root = 0;
  for (std::int32_t row = 1; row <= table->count; ++row) {
    if (table->rows[row].inCount == 0) {
      ++roots;
      root = row;
    }
  }

  bool ok = roots == 1;
  for (std::int32_t row = 1; ok && row <= table->count; ++row) {
    if (row != root && table->rows[row].inCount != 1) ok = false;
  }
  if (ok) {
    output.writeNumber(table->count);
    output.writeChar(' ');
    output.writeNumber(table->rows[root].value);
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
