// The answer for a list of pairs, tallied plainly: for tests and fuzz
// targets, to hold the linter's scan against the solver's own run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testlint {

inline std::string answerOf(const std::vector<std::pair<std::int16_t, std::int16_t>>& pairs) {
  std::vector<int> inCount(65536, -1);  // by value as unsigned 16 bits; -1: not seen
  std::vector<std::int16_t> order;      // values in order of first appearance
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
