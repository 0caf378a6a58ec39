// Writes the benchmark inputs.
//
//   make_input tree FILE           the largest valid pair list: 32767 arcs of one
//                                  tree over 32768 values spread across the
//                                  16-bit range, in shuffled order
//   make_input long-line FILE MIB  a pair list of one pair whose line runs on
//                                  for MIB mebibytes
//   make_input blanks FILE MIB     MIB mebibytes of blanks, then "4 1"
//   make_input zeros FILE MIB      MIB mebibytes of the digit 0, then " 1"
//   make_input digits FILE MIB     one run of MIB mebibytes of decimal digits
//   make_input padded FILE MIB     a valid test of one pair whose numbers MIB
//                                  mebibytes of blanks part
//   make_input lf-lines FILE MIB   MIB mebibytes of pair lines that end in an LF
//                                  alone, after the pair count 32767: the line
//                                  skip after the count runs to the end
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

bool put(std::FILE* out, const std::string& s) { return std::fwrite(s.data(), 1, s.size(), out) == s.size(); }

// Writes `total` bytes made by repeating `pattern`.
bool repeat(std::FILE* out, const std::string& pattern, std::size_t total) {
  std::string block;
  while (block.size() < kMiB) block += pattern;
  block.resize(kMiB);
  for (std::size_t done = 0; done < total; done += kMiB) {
    if (std::fwrite(block.data(), 1, std::min(kMiB, total - done), out) != std::min(kMiB, total - done)) return false;
  }
  return true;
}

bool tree(std::FILE* out) {
  std::mt19937 random(20261222);
  std::vector<int> values(65536);
  std::iota(values.begin(), values.end(), -32768);
  std::shuffle(values.begin(), values.end(), random);
  values.resize(32768);
  std::vector<std::pair<int, int>> arcs;
  for (std::size_t i = 1; i < values.size(); ++i) {
    arcs.emplace_back(values[std::uniform_int_distribution<std::size_t>(0, i - 1)(random)], values[i]);
  }
  std::shuffle(arcs.begin(), arcs.end(), random);
  std::string text = std::to_string(arcs.size()) + "\r\n";
  for (const auto& [x, y] : arcs) text += std::to_string(x) + " " + std::to_string(y) + "\r\n";
  std::fprintf(stderr, "expected answer: %zu %d\n", values.size(), values[0]);
  return put(out, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_input tree|long-line|blanks|zeros|digits|padded|lf-lines FILE [MIB]\n");
    return 2;
  }
  const std::string kind = argv[1];
  const std::size_t size = argc > 3 ? std::strtoull(argv[3], nullptr, 10) * kMiB : 0;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  bool ok = false;
  if (kind == "tree") {
    ok = tree(out);
  } else if (kind == "long-line") {
    ok = put(out, "1\r\n5 7 ") && repeat(out, "12 345 6789 ", size) && put(out, "\r\n");
  } else if (kind == "blanks") {
    ok = repeat(out, " ", size) && put(out, "4 1");
  } else if (kind == "zeros") {
    ok = repeat(out, "0", size) && put(out, "4 1");
  } else if (kind == "padded") {
    ok = put(out, "1\r\n5") && repeat(out, " ", size) && put(out, "7\r\n");
  } else if (kind == "lf-lines") {
    ok = put(out, "32767\n") && repeat(out, "-1234 5678\n", size);
  } else if (kind == "digits") {
    ok = repeat(out, "31415926535897932384626433832795", size);
  } else {
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
  }
  if (std::fclose(out) != 0) ok = false;
  return ok ? 0 : 1;
}
