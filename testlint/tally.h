// The answer for a list of pairs, tallied plainly: for tests and fuzz
// targets, to hold the linter's scan against the solver's own run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace testlint
