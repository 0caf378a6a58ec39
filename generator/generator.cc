#include "generator/generator.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <system_error>

#include "generator/random.h"
#include "test_names/test_names.h"

namespace generator {
namespace {

// A line that cannot be made, and why: thrown while a line is made, caught
// where the line's number is known.
struct LineFault {
  std::string reason;
};

constexpr std::int64_t kLowest = -32768;
constexpr std::int64_t kHighest = 32767;

// The warnings a recipe may allow, by the linter's names.
const std::vector<std::string> kAllowable = {
    "control-byte",  "end-of-text",         "hex-number",     "lines-never-read", "low-16",
    "missing-pairs", "pair-over-two-lines", "skipped-tokens", "table-size",
};

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : ", ") + w;
  return s;
}

// A line's parameters, taken by the kind that reads them: each is asked
// for once, with its default and its bounds, and a parameter the kind
// never asks for is refused at the end.
class Parameters {
 public:
  Parameters(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& given)
      : kind_(kind), given_(given) {}

  std::int64_t number(const char* key, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
    const std::string* text = take(key);
    if (!text) return fallback;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, value);
    if (text->empty() || error != std::errc{} || at != end) {
      throw LineFault{std::string(key) + "=" + *text + " is not a whole number"};
    }
    if (value < lo || value > hi) {
      throw LineFault{std::string(key) + "=" + *text + " is out of bounds: " + kind_ + " takes " + key + " from " +
                      std::to_string(lo) + " to " + std::to_string(hi)};
    }
    return value;
  }

  std::string word(const char* key, const char* fallback, const std::vector<std::string>& choices) {
    const std::string* text = take(key);
    if (!text) return fallback;
    if (std::find(choices.begin(), choices.end(), *text) == choices.end()) {
      throw LineFault{std::string(key) + "=" + *text + " is not one of " + joined(choices)};
    }
    return *text;
  }

  // Refuses a parameter that no part of the kind asked for.
  void finish() const {
    for (const auto& [key, value] : given_) {
      if (std::find(asked_.begin(), asked_.end(), key) == asked_.end()) {
        std::vector<std::string> taken = asked_;
        taken.push_back("seed");
        throw LineFault{kind_ + " takes no parameter " + key + " (it takes " + joined(taken) + ")"};
      }
    }
  }

 private:
  const std::string* take(const char* key) {
    asked_.push_back(key);
    for (const auto& [k, v] : given_) {
      if (k == key) return &v;
    }
    return nullptr;
  }

  std::string kind_;
  const std::vector<std::pair<std::string, std::string>>& given_;
  std::vector<std::string> asked_;
};

struct Arc {
  std::int64_t x;
  std::int64_t y;
};

// A pair line as written: its two numbers, what stands between them and
// what follows them before the line's CR LF.
struct PairText {
  std::string x;
  std::string between = " ";
  std::string y;
  std::string after;
};

// A test as it is being made: the arcs as the solver reads them, the text
// of the count and of each pair line, and what follows the pair lines.
struct Draft {
  std::vector<Arc> arcs;
  std::string count;
  std::vector<PairText> lines;
  std::string tail;
  std::set<std::string> warnings;
};

// The range a kind draws a test's values from, both ends included.
struct ValueRange {
  std::int64_t lo;
  std::int64_t hi;
};

ValueRange rangeOf(Parameters& p, std::int64_t lo, std::int64_t hi) {
  const std::int64_t min = p.number("min", lo, kLowest, kHighest);
  const std::int64_t max = p.number("max", hi, kLowest, kHighest);
  if (min > max) throw LineFault{"min=" + std::to_string(min) + " is above max=" + std::to_string(max)};
  return {min, max};
}

// `count` distinct values from the range, in random order.
std::vector<std::int64_t> pickValues(Random& random, ValueRange range, std::int64_t count) {
  const std::int64_t size = range.hi - range.lo + 1;
  if (count > size) {
    throw LineFault{"the test needs " + std::to_string(count) +
                    " distinct values, and min=" + std::to_string(range.lo) + " to max=" + std::to_string(range.hi) +
                    " holds " + std::to_string(size)};
  }
  std::vector<std::int64_t> all(static_cast<std::size_t>(size));
  for (std::int64_t i = 0; i < size; ++i) all[static_cast<std::size_t>(i)] = range.lo + i;
  // The first `count` places of a shuffle, and no more of it.
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    std::swap(all[i], all[i + random.below(all.size() - i)]);
  }
  all.resize(static_cast<std::size_t>(count));
  return all;
}

enum class Shape { kChain, kStar, kRandom, kDeepWide };

// The arcs of a tree over the values, values[0] its root. kDeepWide: a
// path of `depth` arcs from the root, every other value a leaf of one of
// the path's values but its last, so that the tree is exactly that deep.
std::vector<Arc> treeArcs(Random& random, const std::vector<std::int64_t>& values, Shape shape, std::size_t depth = 0) {
  std::vector<Arc> arcs;
  for (std::size_t i = 1; i < values.size(); ++i) {
    std::size_t parent = 0;
    switch (shape) {
      case Shape::kChain:
        parent = i - 1;
        break;
      case Shape::kStar:
        parent = 0;
        break;
      case Shape::kRandom:
        parent = random.below(i);
        break;
      case Shape::kDeepWide:
        parent = i <= depth ? i - 1 : random.below(depth);
        break;
    }
    arcs.push_back({values[parent], values[i]});
  }
  return arcs;
}

std::int64_t valuesOf(Parameters& p, std::int64_t fallback, std::int64_t lo = 2) {
  return p.number("values", fallback, lo, kMaxPairs + 1);
}

// A random tree of `values` values (the parameters values, min and max).
std::vector<Arc> randomTree(Parameters& p, Random& random, std::int64_t lo = 1, std::int64_t hi = kHighest) {
  const std::int64_t count = valuesOf(p, 100);
  const ValueRange range = rangeOf(p, lo, hi);
  return treeArcs(random, pickValues(random, range, count), Shape::kRandom);
}

// `total` split into `parts` sizes of at least `least` each, the rest
// spread at random.
std::vector<std::size_t> partSizes(Random& random, std::size_t total, std::size_t parts, std::size_t least) {
  std::vector<std::size_t> sizes(parts, least);
  for (std::size_t k = parts * least; k < total; ++k) ++sizes[random.below(parts)];
  return sizes;
}

std::vector<Arc> tree(Parameters& p, Random& random, Shape shape, std::int64_t least = 2) {
  const std::int64_t count = valuesOf(p, 100, least);
  const std::int64_t depth =
      shape == Shape::kDeepWide ? p.number("depth", std::max<std::int64_t>(1, count / 2), 1, kMaxPairs) : 0;
  if (depth > count - 1) {
    throw LineFault{"depth=" + std::to_string(depth) + " needs more than values=" + std::to_string(count)};
  }
  const ValueRange range = rangeOf(p, 1, kHighest);
  return treeArcs(random, pickValues(random, range, count), shape, static_cast<std::size_t>(depth));
}

// Several trees side by side: as many roots.
std::vector<Arc> twoRoots(Parameters& p, Random& random) {
  const std::int64_t count = valuesOf(p, 100, 4);
  const std::int64_t roots = p.number("roots", 2, 2, kMaxPairs);
  if (roots * 2 > count) {
    throw LineFault{"roots=" + std::to_string(roots) + " needs at least " + std::to_string(roots * 2) +
                    " values, two for each tree"};
  }
  const std::vector<std::int64_t> values = pickValues(random, rangeOf(p, 1, kHighest), count);
  std::vector<Arc> arcs;
  std::size_t at = 0;
  for (const std::size_t size : partSizes(random, values.size(), static_cast<std::size_t>(roots), 2)) {
    const std::vector<std::int64_t> part(values.begin() + static_cast<std::ptrdiff_t>(at),
                                         values.begin() + static_cast<std::ptrdiff_t>(at + size));
    for (const Arc& a : treeArcs(random, part, Shape::kRandom)) arcs.push_back(a);
    at += size;
  }
  return arcs;
}

// Every value on a cycle: one arc into each, so no root.
std::vector<Arc> noRoot(Parameters& p, Random& random) {
  const std::int64_t count = valuesOf(p, 100, 1);
  const std::int64_t cycles = p.number("cycles", 1, 1, kMaxPairs);
  if (cycles > count) {
    throw LineFault{"cycles=" + std::to_string(cycles) + " needs at least as many values, one for each cycle"};
  }
  const std::vector<std::int64_t> values = pickValues(random, rangeOf(p, 1, kHighest), count);
  std::vector<Arc> arcs;
  std::size_t at = 0;
  for (const std::size_t size : partSizes(random, values.size(), static_cast<std::size_t>(cycles), 1)) {
    for (std::size_t i = 0; i < size; ++i) arcs.push_back({values[at + i], values[at + (i + 1) % size]});
    at += size;
  }
  return arcs;
}

// A tree and one more arc into a value that has one already, from a value
// that is neither that value nor its parent.
std::vector<Arc> twoArcsIn(Parameters& p, Random& random) {
  std::vector<Arc> arcs = tree(p, random, Shape::kRandom, 3);
  const Arc into = arcs[random.below(arcs.size())];
  for (;;) {
    const Arc from = arcs[random.below(arcs.size())];
    const std::int64_t x = random.below(2) == 0 ? from.x : from.y;
    if (x != into.y && x != into.x) {
      arcs.push_back({x, into.y});
      return arcs;
    }
  }
}

// A tree, and apart from it a cycle of `cycle` values: the root stays the
// one value with no arc into it.
std::vector<Arc> cycleApart(Parameters& p, Random& random) {
  const std::int64_t count = valuesOf(p, 100);
  const std::int64_t cycle = p.number("cycle", 3, 1, kMaxPairs);
  std::vector<std::int64_t> values = pickValues(random, rangeOf(p, 1, kHighest), count + cycle);
  const std::vector<std::int64_t> ring(values.begin() + count, values.end());
  values.resize(static_cast<std::size_t>(count));
  std::vector<Arc> arcs = treeArcs(random, values, Shape::kRandom);
  for (std::size_t i = 0; i < ring.size(); ++i) arcs.push_back({ring[i], ring[(i + 1) % ring.size()]});
  return arcs;
}

// A tree with a value's arc to itself: on a value of the tree (two arcs
// into it), on the root (then none has no arc into it), or on a value
// apart from the tree (a cycle of one, and the root stays).
std::vector<Arc> selfLoop(Parameters& p, Random& random) {
  const std::string on = p.word("on", "node", {"node", "root", "apart"});
  const std::int64_t count = valuesOf(p, 100);
  std::vector<std::int64_t> values = pickValues(random, rangeOf(p, 1, kHighest), count + 1);
  const std::int64_t extra = values.back();
  values.pop_back();
  std::vector<Arc> arcs = treeArcs(random, values, Shape::kRandom);
  const std::int64_t v = on == "root" ? values[0] : on == "apart" ? extra : values[1 + random.below(values.size() - 1)];
  arcs.push_back({v, v});
  return arcs;
}

// A tree with one of its arcs written `copies` times.
std::vector<Arc> repeatedPair(Parameters& p, Random& random) {
  std::vector<Arc> arcs = tree(p, random, Shape::kRandom);
  const std::int64_t copies = p.number("copies", 2, 2, kMaxPairs);
  const Arc twice = arcs[random.below(arcs.size())];
  for (std::int64_t k = 1; k < copies; ++k) arcs.push_back(twice);
  return arcs;
}

std::vector<Arc> onePair(Parameters& p, Random& random) {
  const std::vector<std::int64_t> v = pickValues(random, rangeOf(p, 1, kHighest), 2);
  return {{v[0], v[1]}};
}

std::string decimal(std::int64_t v) { return std::to_string(v); }

// The text of each arc, one line each, in the order of the arcs.
void writePlain(Draft& d) {
  d.count = decimal(static_cast<std::int64_t>(d.arcs.size()));
  d.lines.clear();
  for (const Arc& a : d.arcs) d.lines.push_back({decimal(a.x), " ", decimal(a.y), ""});
}

// A test over arcs, in random order, written plainly.
Draft plainDraft(Random& random, std::vector<Arc> arcs) {
  Draft d;
  d.arcs = std::move(arcs);
  random.shuffle(d.arcs);
  writePlain(d);
  return d;
}

// `count` distinct places from 0 to `size` - 1, for the lines or numbers
// a kind writes otherwise.
std::vector<std::size_t> places(Random& random, std::size_t size, std::int64_t count, const char* key) {
  if (count > static_cast<std::int64_t>(size)) {
    throw LineFault{std::string(key) + "=" + std::to_string(count) + " is more than the test's " +
                    std::to_string(size)};
  }
  std::vector<std::size_t> all(size);
  for (std::size_t i = 0; i < size; ++i) all[i] = i;
  random.shuffle(all);
  all.resize(static_cast<std::size_t>(count));
  return all;
}

std::string hexadecimal(std::int64_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  std::uint64_t m = static_cast<std::uint64_t>(v < 0 ? -v : v);
  do {
    digits.insert(digits.begin(), kDigits[m % 16]);
    m /= 16;
  } while (m != 0);
  return std::string(v < 0 ? "-$" : "$").append(digits);
}

// A number as another with the same low 16 bits, within 32 bits: the value
// plus a multiple of 65536.
std::string beyond16Bits(Random& random, std::int64_t v) {
  std::int64_t k = 0;
  while (k == 0) k = random.between(-32767, 32767);
  return decimal(v + k * 65536);
}

// Pair lines `count` random lines that a person may take for pairs.
std::string pairLines(Random& random, std::int64_t count) {
  std::string text;
  for (std::int64_t k = 0; k < count; ++k) {
    text += decimal(random.between(1, kHighest)) + " " + decimal(random.between(1, kHighest)) + "\r\n";
  }
  return text;
}

// Control bytes that the solver takes as blanks and a person does not: not
// tab, LF, VT, FF, CR, nor 0x1A, which ends the text.
constexpr char kControlBytes[] =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
    "\x1B\x1C\x1D\x1E\x1F";

using Maker = std::function<Draft(Parameters&, Random&)>;

Maker fromArcs(std::function<std::vector<Arc>(Parameters&, Random&)> arcs) {
  return [arcs](Parameters& p, Random& random) { return plainDraft(random, arcs(p, random)); };
}

Maker ofShape(Shape shape) {
  return fromArcs([shape](Parameters& p, Random& random) { return tree(p, random, shape); });
}

// Each kind of test: its name and how it is made.
const std::map<std::string, Maker>& kinds() {
  static const std::map<std::string, Maker> table = {
      {"chain", ofShape(Shape::kChain)},
      {"star", ofShape(Shape::kStar)},
      {"random-tree", ofShape(Shape::kRandom)},
      {"deep-wide", ofShape(Shape::kDeepWide)},
      {"negative-values", fromArcs([](Parameters& p, Random& random) { return randomTree(p, random, kLowest, -1); })},
      {"two-roots", fromArcs(twoRoots)},
      {"no-root", fromArcs(noRoot)},
      {"two-arcs-in", fromArcs(twoArcsIn)},
      {"cycle-apart", fromArcs(cycleApart)},
      {"self-loop", fromArcs(selfLoop)},
      {"repeated-pair", fromArcs(repeatedPair)},
      {"one-pair", fromArcs(onePair)},
      {"count-zero",
       [](Parameters&, Random&) {
         return Draft{{}, "0", {}, "", {}};
       }},
      {"negative-count",
       [](Parameters& p, Random& random) {
         Draft d;
         d.count = decimal(p.number("count", -1, kLowest, -1));
         const std::int64_t lines = p.number("lines", 0, 0, kMaxPairs);
         d.tail = pairLines(random, lines);
         if (lines > 0) d.warnings.insert("lines-never-read");
         return d;
       }},
      // The most pairs a count takes, over as many values as they can
      // hold, spread over the whole 16-bit range.
      {"largest",
       [](Parameters& p, Random& random) {
         const std::vector<std::int64_t> values = pickValues(random, rangeOf(p, kLowest, kHighest), kMaxPairs + 1);
         return plainDraft(random, treeArcs(random, values, Shape::kRandom));
       }},
      // Every number of the root's, and each other number by even odds,
      // written beyond 16 bits: whoever keeps numbers whole sees other
      // values and another root. With count=beyond the pair count too.
      {"low-16",
       [](Parameters& p, Random& random) {
         std::vector<Arc> arcs = randomTree(p, random);
         const bool count = p.word("count", "plain", {"plain", "beyond"}) == "beyond";
         const std::int64_t root = arcs[0].x;
         Draft d = plainDraft(random, std::move(arcs));
         // The count 65536 above or below the pairs: a program that reads it
         // whole reads no pair or 65536 more, and answers wrong at once
         // rather than running out of time.
         if (count) d.count = decimal(static_cast<std::int64_t>(d.arcs.size()) + (random.below(2) ? 65536 : -65536));
         auto form = [&](std::int64_t v) {
           return v == root || random.below(2) == 0 ? beyond16Bits(random, v) : decimal(v);
         };
         for (std::size_t i = 0; i < d.arcs.size(); ++i) {
           d.lines[i].x = form(d.arcs[i].x);
           d.lines[i].y = form(d.arcs[i].y);
         }
         d.warnings.insert("low-16");
         return d;
       }},
      {"end-of-text",
       [](Parameters& p, Random& random) {
         Draft d = plainDraft(random, randomTree(p, random));
         d.tail.assign(1, '\x1A').append(pairLines(random, p.number("lines", 1, 1, kMaxPairs)));
         d.warnings.insert("end-of-text");
         return d;
       }},
      {"split-pairs",
       [](Parameters& p, Random& random) {
         Draft d = plainDraft(random, randomTree(p, random));
         for (const std::size_t i : places(random, d.lines.size(), p.number("pairs", 1, 1, kMaxPairs), "pairs")) {
           d.lines[i].between = "\r\n";
         }
         d.warnings.insert("pair-over-two-lines");
         return d;
       }},
      {"extra-tokens",
       [](Parameters& p, Random& random) {
         Draft d = plainDraft(random, randomTree(p, random));
         for (const std::size_t i : places(random, d.lines.size(), p.number("pairs", 1, 1, kMaxPairs), "pairs")) {
           d.lines[i].after.assign(1, ' ').append(decimal(random.between(1, kHighest)));
         }
         d.warnings.insert("skipped-tokens");
         return d;
       }},
      {"hex-numbers",
       [](Parameters& p, Random& random) {
         Draft d = plainDraft(random, randomTree(p, random));
         const std::int64_t count = p.number("numbers", 1, 1, 2 * kMaxPairs);
         for (const std::size_t i : places(random, 2 * d.lines.size(), count, "numbers")) {
           const Arc& a = d.arcs[i / 2];
           (i % 2 == 0 ? d.lines[i / 2].x : d.lines[i / 2].y) = hexadecimal(i % 2 == 0 ? a.x : a.y);
         }
         d.warnings.insert("hex-number");
         return d;
       }},
      {"control-byte",
       [](Parameters& p, Random& random) {
         Draft d = plainDraft(random, randomTree(p, random));
         for (const std::size_t i : places(random, d.lines.size(), p.number("pairs", 1, 1, kMaxPairs), "pairs")) {
           d.lines[i].between = std::string(1, kControlBytes[random.below(sizeof kControlBytes - 1)]);
         }
         d.warnings.insert("control-byte");
         return d;
       }},
      // More pairs announced than written: each missing one reads as (0, 0).
      {"missing-pairs",
       [](Parameters& p, Random& random) {
         Draft d = plainDraft(random, randomTree(p, random));
         const std::int64_t missing = p.number("missing", 1, 1, kMaxPairs);
         d.count = decimal(static_cast<std::int64_t>(d.arcs.size()) + missing);
         for (std::int64_t k = 0; k < missing; ++k) d.arcs.push_back({0, 0});
         d.warnings.insert("missing-pairs");
         return d;
       }},
      {"lines-never-read",
       [](Parameters& p, Random& random) {
         Draft d = plainDraft(random, randomTree(p, random));
         d.tail = pairLines(random, p.number("lines", 1, 1, kMaxPairs));
         d.warnings.insert("lines-never-read");
         return d;
       }},
  };
  return table;
}

// The answer line for arcs as the solver reads them: the number of
// distinct values and the root when exactly one value has no arc into it
// and every other has one.
std::string answerOf(const std::vector<Arc>& arcs, std::size_t& distinct) {
  // Arcs into each value, by the value from -32768 up; -1: not seen.
  std::vector<std::int32_t> into(static_cast<std::size_t>(kHighest - kLowest + 1), -1);
  auto see = [&](std::int64_t v) -> std::int32_t& {
    std::int32_t& count = into[static_cast<std::size_t>(v - kLowest)];
    if (count < 0) count = 0;
    return count;
  };
  for (const Arc& a : arcs) {
    see(a.x);
    ++see(a.y);
  }
  distinct = 0;
  std::int64_t roots = 0;
  std::int64_t root = 0;
  bool others = true;
  for (std::size_t k = 0; k < into.size(); ++k) {
    if (into[k] < 0) continue;
    ++distinct;
    if (into[k] == 0) {
      ++roots;
      root = kLowest + static_cast<std::int64_t>(k);
    } else if (into[k] != 1) {
      others = false;
    }
  }
  if (roots != 1 || !others) return "0 0\r\n";
  return decimal(static_cast<std::int64_t>(distinct)) + " " + decimal(root) + "\r\n";
}

std::uint64_t seedOf(const TestLine& line) {
  for (const auto& [key, value] : line.parameters) {
    if (key != "seed") continue;
    std::uint64_t seed = 0;
    const char* end = value.data() + value.size();
    const auto [at, error] = std::from_chars(value.data(), end, seed);
    if (value.empty() || error != std::errc{} || at != end) {
      throw LineFault{"seed=" + value + " is not a whole number from 0 to 18446744073709551615"};
    }
    return seed;
  }
  return fnv1a(line.name);
}

// Makes the test, or throws LineFault.
GeneratedTest make(const TestLine& line) {
  const auto kind = kinds().find(line.kind);
  if (kind == kinds().end()) throw LineFault{"unknown kind " + line.kind + " (the kinds: " + joined(testKinds()) + ")"};
  Random random(seedOf(line));
  std::vector<std::pair<std::string, std::string>> given;
  for (const auto& kv : line.parameters) {
    if (kv.first != "seed") given.push_back(kv);
  }
  Parameters parameters(line.kind, given);
  Draft d = kind->second(parameters, random);
  parameters.finish();
  if (d.arcs.size() > static_cast<std::size_t>(kMaxPairs)) {
    throw LineFault{"the test holds " + std::to_string(d.arcs.size()) + " pairs, more than the " +
                    std::to_string(kMaxPairs) + " a pair count within 16 bits announces"};
  }
  GeneratedTest test;
  test.name = line.name;
  std::size_t distinct = 0;
  test.answer = answerOf(d.arcs, distinct);
  test.warnings = std::move(d.warnings);
  if (distinct > static_cast<std::size_t>(kTableLimit)) test.warnings.insert("table-size");
  test.bytes.append(d.count).append("\r\n");
  for (const PairText& t : d.lines) test.bytes.append(t.x).append(t.between).append(t.y).append(t.after).append("\r\n");
  test.bytes.append(d.tail);
  return test;
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size() || line[i] == '#') break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// The allow line's kinds, into the recipe.
void allow(Recipe& recipe, const std::vector<std::string>& w, std::map<std::string, std::size_t>& allowedAt,
           std::size_t number) {
  if (w.size() < 2)
    throw LineFault{"allow names no kind of warning (those a generated test can hold: " + joined(kAllowable) + ")"};
  for (std::size_t k = 1; k < w.size(); ++k) {
    if (std::find(kAllowable.begin(), kAllowable.end(), w[k]) == kAllowable.end()) {
      throw LineFault{w[k] + " is not a kind of warning a generated test can hold (those are: " + joined(kAllowable) +
                      ")"};
    }
    const auto [at, fresh] = allowedAt.emplace(w[k], number);
    if (!fresh) throw LineFault{w[k] + " is allowed already, on line " + std::to_string(at->second)};
    recipe.allowed.insert(w[k]);
  }
}

TestLine testLine(const std::vector<std::string>& w, std::size_t number) {
  TestLine t;
  t.line = number;
  t.name = w[0];
  if (const char* fault = test_names::testNameFault(t.name)) throw LineFault{"the name " + t.name + ": " + fault};
  if (w.size() < 2) throw LineFault{"the test " + t.name + " has no kind (the kinds: " + joined(testKinds()) + ")"};
  t.kind = w[1];
  for (std::size_t k = 2; k < w.size(); ++k) {
    const std::size_t eq = w[k].find('=');
    if (eq == std::string::npos || eq == 0) throw LineFault{w[k] + " is no parameter: write key=value"};
    std::string key = w[k].substr(0, eq);
    for (const auto& kv : t.parameters) {
      if (kv.first == key) throw LineFault{"the parameter " + key + " is given twice"};
    }
    t.parameters.emplace_back(std::move(key), w[k].substr(eq + 1));
  }
  return t;
}

}  // namespace

const std::vector<std::string>& allowableKinds() { return kAllowable; }

std::vector<std::string> testKinds() {
  std::vector<std::string> names;
  for (const auto& [name, maker] : kinds()) names.push_back(name);
  return names;
}

Parsed parseRecipe(std::string_view text) {
  Recipe recipe;
  std::map<std::string, std::size_t> nameAt;  // each name, folded to one case, and its line
  std::map<std::string, std::size_t> allowedAt;
  std::size_t number = 0;
  try {
    // First every line read, then every test made: an allow line may come
    // after the tests it allows.
    while (!text.empty()) {
      ++number;
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') throw LineFault{"a control byte in the line"};
      }
      const std::vector<std::string> w = words(line);
      if (w.empty()) continue;
      if (w[0] == "allow") {
        allow(recipe, w, allowedAt, number);
        continue;
      }
      TestLine t = testLine(w, number);
      const auto [at, fresh] = nameAt.emplace(test_names::foldedName(t.name), number);
      if (!fresh) throw LineFault{"the name " + t.name + " is taken, on line " + std::to_string(at->second)};
      recipe.tests.push_back(std::move(t));
    }
    for (const TestLine& t : recipe.tests) {
      number = t.line;
      const GeneratedTest test = make(t);
      for (const std::string& kind : test.warnings) {
        if (!recipe.allowed.contains(kind)) {
          throw LineFault{"the test holds a " + kind +
                          " warning, which the recipe does not allow (add the line: allow " + kind + ")"};
        }
      }
    }
  } catch (const LineFault& fault) {
    return {std::nullopt, {number, fault.reason}};
  }
  if (recipe.tests.empty()) return {std::nullopt, {number, "the recipe names no test"}};
  return {std::move(recipe), {}};
}

GeneratedTest makeTest(const TestLine& line) { return make(line); }

}  // namespace generator
