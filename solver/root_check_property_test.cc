// Whole runs on generated pair lists whose answer is known by construction:
// random trees, and random lists that are trees but for one defect. Numbers
// are written in random forms with the same low 16 bits, lines end in random
// styles, and the bytes arrive in reads of random sizes. Every case has its
// own seed, shown on failure, so that it can be replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "solver/fake_platform.h"
#include "solver/run_to_end.h"

namespace solver {
namespace {

using Random = std::mt19937;
using Arcs = std::vector<std::pair<int, int>>;

int below(Random& random, int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

// `count` distinct values from across the 16-bit range, in random order.
std::vector<int> distinctValues(Random& random, int count) {
  std::vector<int> all(65536);
  std::iota(all.begin(), all.end(), -32768);
  std::shuffle(all.begin(), all.end(), random);
  all.resize(static_cast<std::size_t>(count));
  return all;
}

// The arcs of a random tree over `values`, rooted at values[0]: each value
// hangs below one that comes before it.
Arcs treeOver(Random& random, const std::vector<int>& values) {
  Arcs arcs;
  for (int i = 1; i < static_cast<int>(values.size()); ++i) arcs.emplace_back(values[below(random, i)], values[i]);
  return arcs;
}

// A random size of at least `least` values, mostly small, at times as large
// as the pair count allows.
int randomSize(Random& random, int least, int most) {
  const int caps[] = {4, 40, 400, most};
  return least + below(random, caps[below(random, 4)] - least + 1);
}

// v in one of the forms that read as the same 16-bit value.
std::string numberText(Random& random, int v) {
  char text[24];
  const auto magnitude = static_cast<unsigned>(std::abs(v));
  switch (below(random, 6)) {
    case 0:
      std::snprintf(text, sizeof text, "%+d", v);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%s000%u", v < 0 ? "-" : "", magnitude);
      break;
    case 2:
      std::snprintf(text, sizeof text, "%lld", v + 65536LL * (below(random, 32001) - 16000));
      break;
    case 3:
      std::snprintf(text, sizeof text, "$%04x", static_cast<unsigned>(v & 0xFFFF));
      break;
    case 4:
      std::snprintf(text, sizeof text, "%s$%X", v < 0 ? "-" : "", magnitude);
      break;
    default:
      std::snprintf(text, sizeof text, "%d", v);
      break;
  }
  return text;
}

// Line-end styles. Every style but the last keeps the pairs apart; with LF
// alone there are no line ends, so the first skipLine eats the whole input.
enum class Style { kCrLf, kCr, kMixed, kBlankLines, kTrailingJunk, kLfOnly, kCount };
const char* const kStyleNames[] = {"CR LF", "CR", "CR or CR LF", "blank lines", "junk before the line end", "LF"};

std::string lineEnd(Random& random, Style style) {
  switch (style) {
    case Style::kCrLf:
      return "\r\n";
    case Style::kCr:
      return "\r";
    case Style::kMixed:
      return below(random, 2) ? "\r" : "\r\n";
    case Style::kBlankLines:
      return std::string(static_cast<std::size_t>(1 + below(random, 3)), '\r') + "\n\r\n";
    case Style::kTrailingJunk:
      return " \t9 junk\r\n";
    default:
      return "\n";
  }
}

std::string pairList(Random& random, Arcs arcs, Style style) {
  std::shuffle(arcs.begin(), arcs.end(), random);
  std::string text = numberText(random, static_cast<int>(arcs.size())) + lineEnd(random, style);
  for (const auto& [x, y] : arcs) text += numberText(random, x) + " " + numberText(random, y) + lineEnd(random, style);
  return text;
}

std::string answerLine(int count, int root) { return std::to_string(count) + " " + std::to_string(root) + "\r\n"; }

RunResult run(const std::string& input, Random& random) {
  FakePlatform platform;
  platform.input = input;
  platform.chunk = static_cast<std::size_t>(1 + below(random, 4096));
  return runToEnd(platform);
}

constexpr int kMostPairs = 32767;

TEST(RootCheckProperty, AnswersTreesBeyondTwoThousandValues) {
  for (const int count : {2001, 5000, kMostPairs + 1}) {
    Random random(static_cast<std::uint32_t>(count));
    const std::vector<int> values = distinctValues(random, count);
    const RunResult r = run(pairList(random, treeOver(random, values), Style::kCrLf), random);
    EXPECT_EQ(r.output, answerLine(count, values[0])) << count << " values";
    EXPECT_EQ(r.status, 0);
  }
}

TEST(RootCheckProperty, RandomTreesGiveTheirSizeAndRoot) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    Random random(seed);
    const auto style = static_cast<Style>(below(random, static_cast<int>(Style::kCount)));
    const std::vector<int> values = distinctValues(random, randomSize(random, 2, kMostPairs + 1));
    const std::string input = pairList(random, treeOver(random, values), style);
    const std::string want =
        style == Style::kLfOnly ? "0 0\r\n" : answerLine(static_cast<int>(values.size()), values[0]);
    const RunResult r = run(input, random);
    ASSERT_EQ(r.output, want) << "seed " << seed << ", " << values.size() << " values, " << kStyleNames[int(style)];
    ASSERT_EQ(r.status, 0) << "seed " << seed;
  }
}

TEST(RootCheckProperty, TreesWithOneDefectGiveNoAnswer) {
  const char* const defects[] = {"two roots", "two incoming arcs", "self-loop"};
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    Random random(seed);
    const auto style = static_cast<Style>(below(random, static_cast<int>(Style::kCount) - 1));
    const int defect = below(random, 3);
    const std::vector<int> values = distinctValues(random, randomSize(random, 4, kMostPairs));
    Arcs arcs;
    if (defect == 0) {
      // Two trees side by side, of two values or more each: a value that
      // is in no pair is not a root.
      const auto split = values.begin() + 2 + below(random, static_cast<int>(values.size()) - 3);
      arcs = treeOver(random, {values.begin(), split});
      const Arcs second = treeOver(random, {split, values.end()});
      arcs.insert(arcs.end(), second.begin(), second.end());
    } else {
      arcs = treeOver(random, values);
      const int to = values[static_cast<std::size_t>(below(random, static_cast<int>(values.size())))];
      const int from = defect == 1 ? values[static_cast<std::size_t>(below(random, static_cast<int>(values.size())))] : to;
      arcs.emplace_back(from, to);
    }
    const RunResult r = run(pairList(random, arcs, style), random);
    ASSERT_EQ(r.output, "0 0\r\n") << "seed " << seed << ", " << defects[defect] << ", " << values.size()
                                   << " values, " << kStyleNames[int(style)];
    ASSERT_EQ(r.status, 0) << "seed " << seed;
  }
}

}  // namespace
}  // namespace solver
