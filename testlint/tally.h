// The pairs a solver run tallies, as its listener hears of them, and their
// answer tallied plainly: for tests and fuzz targets, to hold the steps the
// reader and solve tell of against the answer the run writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/root_check.h"

namespace testlint {

// The answer for `pairs` followed by `zeroPairs` pairs (0, 0).
inline std::string answerOf(const std::vector<std::pair<std::int16_t, std::int16_t>>& pairs,
                            std::uint64_t zeroPairs) {
  // By value as unsigned 16 bits; -1: not seen. Kept from call to call, and
  // set back for the values this call saw, so that a call costs what its
  // pairs cost.
  static std::vector<int> inCount(65536, -1);
  std::vector<std::int16_t> order;  // values in order of first appearance
  struct Reset {
    std::vector<int>& counts;
    const std::vector<std::int16_t>& seen;
    ~Reset() {
      for (const std::int16_t v : seen) counts[static_cast<std::uint16_t>(v)] = -1;
    }
  } reset{inCount, order};
  auto see = [&](std::int16_t v) -> int& {
    int& count = inCount[static_cast<std::uint16_t>(v)];
    if (count < 0) {
      count = 0;
      order.push_back(v);
    }
    return count;
  };
  for (const auto& [x, y] : pairs) {
    see(x);
    ++see(y);
  }
  if (zeroPairs > 0) see(0) += static_cast<int>(zeroPairs);
  std::int16_t root = 0;
  int roots = 0;
  bool others = true;
  for (const std::int16_t v : order) {
    const int count = inCount[static_cast<std::uint16_t>(v)];
    if (count == 0) {
      ++roots;
      root = v;
    } else if (count != 1) {
      others = false;
    }
  }
  if (roots != 1 || !others) return "0 0\r\n";
  return std::to_string(order.size()) + " " + std::to_string(root) + "\r\n";
}

// Keeps the pairs of each step of solve, as it narrows them, and counts the
// pairs past the end of the text, each (0, 0). A pair of which no number was
// read is past the end too: solve reads it as such until a read shows that
// the text has ended, and tallies the rest at once. Counted with those, it
// makes the tally the same whatever the read sizes.
class PairTally : public solver::SolveListener {
 public:
  void separators(std::uint64_t, std::string_view, std::size_t) override {}
  void token(const solver::TokenRead&) override { ++tokens_; }
  void lineSkip(const solver::SkipRead&) override {}
  void endOfText(std::uint64_t) override {}
  void rest(std::uint64_t, std::string_view) override {}
  void pairCount(std::int16_t) override { tokens_ = 0; }
  void pair(std::int32_t, std::int16_t x, std::int16_t y, std::int32_t) override {
    if (tokens_ == 0) {
      ++zeros;
    } else {
      pairs.emplace_back(x, y);
    }
    tokens_ = 0;
  }
  void zeroPairs(std::int32_t, std::int32_t count, std::int32_t) override { zeros += static_cast<std::uint64_t>(count); }

  std::string answer() const { return answerOf(pairs, zeros); }
  void clear() {
    pairs.clear();
    zeros = 0;
    tokens_ = 0;
  }
  bool operator==(const PairTally& other) const { return pairs == other.pairs && zeros == other.zeros; }

  std::vector<std::pair<std::int16_t, std::int16_t>> pairs;
  std::uint64_t zeros = 0;

 private:
  std::size_t tokens_ = 0;  // read since the last line that solve checked
};

}  // namespace testlint
