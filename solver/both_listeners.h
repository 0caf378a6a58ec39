// Two listeners of one solve, for a tool that listens beside another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "solver/root_check.h"

namespace solver {

// Tells two listeners of every step of a solve, the first first. The first
// is of a final class, so that its calls need no lookup.
template <typename First>
class BothListeners final : public SolveListener {
 public:
  BothListeners(First& first, SolveListener& second) : first_(first), second_(second) {}
  void separators(std::uint64_t offset, std::string_view bytes, std::size_t firstControl) override {
    first_.separators(offset, bytes, firstControl);
    second_.separators(offset, bytes, firstControl);
  }
  void token(const TokenRead& token) override {
    first_.token(token);
    second_.token(token);
  }
  void lineSkip(const SkipRead& skip) override {
    first_.lineSkip(skip);
    second_.lineSkip(skip);
  }
  void endOfText(std::uint64_t offset) override {
    first_.endOfText(offset);
    second_.endOfText(offset);
  }
  void rest(std::uint64_t offset, std::string_view bytes) override {
    first_.rest(offset, bytes);
    second_.rest(offset, bytes);
  }
  void pairCount(std::int16_t n) override {
    first_.pairCount(n);
    second_.pairCount(n);
  }
  void pair(std::int32_t index, std::int16_t x, std::int16_t y, std::int32_t values) override {
    first_.pair(index, x, y, values);
    second_.pair(index, x, y, values);
  }
  void zeroPairs(std::int32_t from, std::int32_t count, std::int32_t values) override {
    first_.zeroPairs(from, count, values);
    second_.zeroPairs(from, count, values);
  }

 private:
  First& first_;
  SolveListener& second_;
};

}  // namespace solver
