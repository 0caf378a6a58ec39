/*
 * Holds the test generator to the solver's own code and to the linter, and the folder writer to
 * what is on disk. A recipe text goes through parseRecipe and makeTest, then readBack scans the
 * bytes, so that the answer and warnings the generator claims are compared with ones it did not
 * work out itself. Refusals are compared by line number and full reason. The folder tests call
 * writeTests inside a Scratch folder and compare contentsOf snapshots of everything in it, so that
 * leftovers beside the written folder show too. Cases stand in tables of rows, and a new kind of
 * test must get a row, or the check at the end of its table fails.
 */
#include "generator/generator.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generator/folder.h"
#include "generator/random.h"
#include "testlint/byte_source.h"
#include "testlint/kinds.h"
#include "testlint/scan.h"
#include "testlint/tally.h"

namespace generator {
namespace {

namespace fs = std::filesystem;

// A recipe that allows every kind of warning the generator makes.
std::string allowingAll(const std::string& lines) {
  std::string text = "allow";
  for (const std::string& kind : allowableKinds()) text += " " + kind;
  return text + "\n" + lines;
}

// The one test of a recipe that must parse.
GeneratedTest onlyTest(const std::string& recipe) {
  const Parsed parsed = parseRecipe(recipe);
  if (!parsed.recipe) {
    ADD_FAILURE() << recipe << ": refused on line " << parsed.refusal.line << ": " << parsed.refusal.reason;
    // An empty test lets the caller's own checks fail in turn, where reading the absent recipe
    // below would be undefined.
    return {};
  }
  EXPECT_EQ(parsed.recipe->tests.size(), 1u);
  return makeTest(parsed.recipe->tests.at(0));
}

// What the solver's own code and the linter make of a test's bytes.
struct ReadBack {
  // The solver's side: run.status and run.output are compared with success and with the
  // generator's answer.
  testlint::ScanResult scan;
  // The pairs as the scan took them in, 16-bit values and not the text of the lines.
  testlint::PairTally tally;
  // Built in the same form as GeneratedTest::warnings, so that the two sets compare directly.
  std::set<std::string> warnings;
};

ReadBack readBack(const std::string& bytes) {
  ReadBack r;
  testlint::StringSource source(bytes);
  r.scan = testlint::scan(source, &r.tally);
  // total has one counter for each kind, at the kind's number, so the index is turned back into
  // the kind. A kind that is no warning is left out even when counted, as the generator's set
  // names warnings only.
  for (std::size_t k = 0; k < r.scan.total.size(); ++k) {
    const auto kind = static_cast<testlint::Kind>(k);
    if (r.scan.total[k] > 0 && testlint::isWarning(kind)) r.warnings.insert(testlint::kindId(kind));
  }
  return r;
}

// Whether every line ends in CR LF: no CR without an LF after it, no LF
// without a CR before it.
bool allCrLf(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The end is tested before bytes[i + 1] is read; a CR as the very last byte is a fault as
    // well.
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  // The loop alone would pass an empty text, and a last line with no ending at all, such as
  // "1\r\n1 2".
  return !bytes.empty() && bytes.ends_with("\r\n");
}

// The depth of the tree the pairs make: the most arcs from a value with no
// arc into it down to another value.
std::size_t depthOf(const std::vector<std::pair<std::int16_t, std::int16_t>>& pairs) {
  std::map<std::int16_t, std::int16_t> parent;
  // With two arcs into one value the later pair wins, so the result means something only for a
  // tree.
  for (const auto& [x, y] : pairs) parent[y] = x;
  std::size_t deepest = 0;
  for (const auto& [x, y] : pairs) {
    // Starts at 1 for the pair's own arc, then climbs from x to the root. For the pairs (4,2)
    // (4,1) (1,8) (4,9) the pair (1,8) counts 1, steps from 1 to 4 and counts 2, and 4 has no
    // parent: the depth is 2.
    std::size_t depth = 1;
    // The bound on depth ends the climb on a cycle, which has no top. It then stops at one more
    // than the number of pairs, a depth no tree of that many arcs can have.
    for (std::int16_t v = x; parent.contains(v) && depth <= pairs.size(); v = parent[v]) ++depth;
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

}  // namespace

// Stands outside the unnamed namespace because GoogleTest finds it by the namespace of Refusal,
// which is generator itself. Without it a failed comparison would print the object's raw bytes.
void PrintTo(const Refusal& r, std::ostream* out) { *out << "line " << r.line << ": " << r.reason; }

namespace {

// Works as a count because atoi of "0 0" is 0, and an answer with a root counts at least one
// value.
constexpr std::int32_t kNoRoot = 0;   // the answer is 0 0
// Free to serve as a mark, since even a single pair has depth 1.
constexpr std::size_t kAnyDepth = 0;  // the kind makes no promise of depth

TEST(Generator, EachKindGivesWhatItNames) {
  // The counts follow from the parameters, whatever is drawn: cycle-apart with values=5 and
  // cycle=3 gives 5 + 3 = 8. The rows of 2000 and 2001 values stand on both sides of kTableLimit,
  // where the table-size warning begins.
  const struct {
    const char* line;
    std::int32_t count;  // the answer's count of values, or kNoRoot
    std::set<std::string> warnings;
    std::size_t depth = kAnyDepth;
    // Tells repeated-pair from two-arcs-in: both put a second arc into a value and both answer 0
    // 0, but only the first does so with the same pair.
    bool repeats = false;  // some pair is there twice
  } cases[] = {
      {"t chain values=50", 50, {}, 49},
      {"t chain values=2001", 2001, {"table-size"}, 2000},
      {"t star values=2000", 2000, {}, 1},
      {"t random-tree values=300", 300, {}},
      {"t deep-wide values=200 depth=150", 200, {}, 150},
      {"t deep-wide values=200 depth=1", 200, {}, 1},
      {"t negative-values values=100", 100, {}},
      {"t two-roots values=10 roots=3", kNoRoot, {}},
      {"t no-root values=10 cycles=2", kNoRoot, {}},
      {"t no-root values=1", kNoRoot, {}},
      {"t two-arcs-in values=3", kNoRoot, {}},
      {"t cycle-apart values=5 cycle=3", 8, {}},
      {"t cycle-apart values=5 cycle=1", 6, {}},
      {"t self-loop on=node", kNoRoot, {}},
      {"t self-loop on=root values=2", kNoRoot, {}},
      {"t self-loop on=apart values=10", 11, {}},
      {"t repeated-pair values=10 copies=3", kNoRoot, {}, kAnyDepth, true},
      {"t count-zero", kNoRoot, {}},
      {"t one-pair", 2, {}},
      {"t negative-count count=-5", kNoRoot, {}},
      {"t negative-count count=-32768 lines=2", kNoRoot, {"lines-never-read"}},
      {"t low-16 values=50", 50, {"low-16"}},
      {"t low-16 values=50 count=beyond", 50, {"low-16"}},
      {"t largest", 32768, {"table-size"}},
      {"t end-of-text values=20 lines=2", 20, {"end-of-text"}},
      {"t split-pairs values=20 pairs=3", 20, {"pair-over-two-lines"}},
      {"t extra-tokens values=20 pairs=2", 20, {"skipped-tokens"}},
      {"t hex-numbers values=20 numbers=5", 20, {"hex-number"}},
      {"t control-byte values=20 pairs=4", 20, {"control-byte"}},
      // A missing pair reads as (0, 0): one is 0 on a cycle of its own,
      // apart from the tree; two are two arcs into 0.
      {"t missing-pairs values=20 missing=1", 21, {"missing-pairs"}},
      {"t missing-pairs values=20 missing=2", kNoRoot, {"missing-pairs"}, kAnyDepth, true},
      {"t lines-never-read values=20 lines=3", 20, {"lines-never-read"}},
  };
  std::set<std::string> seen;
  for (const auto& c : cases) {
    // The seed from the name, and a few others: a kind holds whatever its
    // draws are.
    for (const std::string seed : {"", " seed=1", " seed=2", " seed=3", " seed=4", " seed=5"}) {
      // Without a seed the line draws from the hash of its name, t. The appended text is one more
      // parameter, which make takes out before the kind sees the rest.
      const std::string line = c.line + seed;
      const GeneratedTest test = onlyTest(allowingAll(line));
      const ReadBack r = readBack(test.bytes);
      EXPECT_TRUE(allCrLf(test.bytes)) << line;
      EXPECT_EQ(r.scan.run.status, 0) << line;
      // The generator works its answer out from the arcs and not from the bytes, so this fails
      // when the text written says something other than the arcs do. It also checks the root,
      // which the table cannot name because it depends on the draws.
      EXPECT_EQ(r.scan.run.output, test.answer) << line;
      // atoi stops at the space, so it reads only the count of values: 8 for an answer that begins
      // "8 ".
      EXPECT_EQ(std::atoi(test.answer.c_str()), c.count) << line << ": " << test.answer;
      // Whole sets are compared, so a warning the row does not name fails as much as one that is
      // absent. The next line holds the generator's own claim to the same set.
      EXPECT_EQ(r.warnings, c.warnings) << line;
      EXPECT_EQ(test.warnings, c.warnings) << line;
      if (c.depth != kAnyDepth) {
        EXPECT_EQ(depthOf(r.tally.pairs), c.depth) << line;
      }
      const std::set<std::pair<std::int16_t, std::int16_t>> once(r.tally.pairs.begin(), r.tally.pairs.end());
      // A set drops equal pairs, so it is smaller when one is there twice. The tally's zeros are
      // asked as well, for the row with two missing pairs, which both read as (0, 0).
      EXPECT_EQ(once.size() < r.tally.pairs.size() || r.tally.zeros > 1, c.repeats) << line;
    }
    // Cuts the kind out of the row, counting on a test name of one letter: in "t chain values=50"
    // the next space is at 7, so 5 characters from 2 on give "chain". With no parameters find
    // gives npos, and substr takes all that is left.
    seen.insert(std::string(c.line).substr(2, std::string(c.line).find(' ', 2) - 2));
  }
  // Kept in a variable because testKinds returns a new vector at each call, and begin and end must
  // come from the same one.
  const std::vector<std::string> kinds = testKinds();
  EXPECT_EQ(seen, std::set<std::string>(kinds.begin(), kinds.end())) << "every kind has a row";
}

// Only count=beyond writes the pair count as another number with the
// same low 16 bits.
TEST(Generator, WritesTheCountBeyond16BitsWhenAsked) {
  for (const std::string count : {"", " count=plain", " count=beyond"}) {
    const GeneratedTest test = onlyTest(allowingAll("t low-16 values=50" + count));
    // Reads the first line only, stopping at its CR, in a type wide enough to keep the number
    // whole.
    const long long written = std::atoll(test.bytes.c_str());
    // A tree of 50 values has 49 pairs. With count=beyond the text is 49 + 65536 = 65585 or 49 -
    // 65536 = -65487, and both are 49 again in 16 bits.
    EXPECT_EQ(static_cast<std::int16_t>(written), 49) << count;
    EXPECT_EQ(written != 49, count == " count=beyond") << count << ": " << written;
  }
}

// The kinds an allow line takes are the linter's own names.
TEST(Generator, AllowsTheLintersKindsByTheirNames) {
  // The generator spells these names out as plain strings, so the compiler would not notice a kind
  // renamed in the linter.
  for (const std::string& kind : allowableKinds()) EXPECT_TRUE(testlint::kindOfId(kind)) << kind;
}

TEST(Generator, KeepsValuesWithinTheirRange) {
  // Apart from the row of 300 negative values, each range holds exactly as many values as the test
  // needs: cycle-apart takes 3 + 2 = 5 from -2 to 2, and two-roots takes 8 from 32760 up to the
  // default 32767. A range one too narrow would refuse the row, and one too wide could let a value
  // out.
  const struct {
    const char* line;
    std::int16_t lo, hi;
  } cases[] = {
      {"t random-tree values=100 min=-50 max=49", -50, 49},
      {"t chain values=10 min=7 max=16", 7, 16},
      {"t negative-values values=300", -32768, -1},
      {"t cycle-apart values=3 cycle=2 min=-2 max=2", -2, 2},
      {"t two-roots values=8 roots=4 min=32760", 32760, 32767},
      {"t one-pair min=-32768 max=-32767", -32768, -32767},
  };
  for (const auto& c : cases) {
    const GeneratedTest test = onlyTest(c.line);
    const ReadBack r = readBack(test.bytes);
    // With no pairs the loop below would pass without checking a value.
    ASSERT_FALSE(r.tally.pairs.empty()) << c.line;
    for (const auto& [x, y] : r.tally.pairs) {
      EXPECT_TRUE(x >= c.lo && x <= c.hi && y >= c.lo && y <= c.hi) << c.line << ": " << x << " " << y;
    }
  }
}

// A test is made from its line alone: the same line gives the same bytes,
// another seed or (without a seed) another name gives others, and the
// bytes are fixed on every machine and build.
TEST(Generator, TheSeedReproducesTheBytes) {
  // Only kinds that take the parameter values can stand here, as the line gives it to each of
  // them.
  for (const char* kind : {"chain", "star", "random-tree", "deep-wide", "two-roots", "no-root", "two-arcs-in",
                           "cycle-apart", "self-loop", "repeated-pair", "low-16", "control-byte"}) {
    const std::string line = std::string("t ") + kind + " values=40";
    const std::string same = onlyTest(allowingAll(line + " seed=5")).bytes;
    EXPECT_EQ(onlyTest(allowingAll(line + " seed=5")).bytes, same) << kind;
    // substr(1) drops the name t and keeps the space after it, giving "other chain values=40
    // seed=5". A given seed takes the place of the name's hash, so the name must leave no trace in
    // the bytes.
    EXPECT_EQ(onlyTest(allowingAll("other" + line.substr(1) + " seed=5")).bytes, same) << kind;
    EXPECT_NE(onlyTest(allowingAll(line + " seed=6")).bytes, same) << kind;
    // With no seed the two names are hashed to different seeds.
    EXPECT_NE(onlyTest(allowingAll(line)).bytes, onlyTest(allowingAll("other" + line.substr(1))).bytes) << kind;
  }
  // These bytes pin the random source and the order of the draws: one draw more, or two exchanged,
  // changes them, and with them the tests of every recipe already in use. The second text also
  // takes the highest seed that 64 bits hold.
  EXPECT_EQ(onlyTest("t random-tree values=5 max=9 seed=7").bytes, "4\r\n4 2\r\n4 1\r\n1 8\r\n4 9\r\n");
  EXPECT_EQ(onlyTest("t no-root values=4 cycles=2 seed=18446744073709551615").bytes,
            "4\r\n19117 13\r\n13 19117\r\n9663 18954\r\n18954 9663\r\n");
}

TEST(Recipe, RefusesABadLineWithItsNumberAndWhy) {
  const struct {
    const char* recipe;
    std::size_t line;
    const char* reason;
  } cases[] = {
      {"a chain\nb tree\n", 2,
       "unknown kind tree (the kinds: chain, control-byte, count-zero, cycle-apart, deep-wide, end-of-text, "
       "extra-tokens, hex-numbers, largest, lines-never-read, low-16, missing-pairs, negative-count, "
       "negative-values, no-root, one-pair, random-tree, repeated-pair, self-loop, split-pairs, star, two-arcs-in, "
       "two-roots)"},
      {"a\n", 1,
       "the test a has no kind (the kinds: chain, control-byte, count-zero, cycle-apart, deep-wide, end-of-text, "
       "extra-tokens, hex-numbers, largest, lines-never-read, low-16, missing-pairs, negative-count, "
       "negative-values, no-root, one-pair, random-tree, repeated-pair, self-loop, split-pairs, star, two-arcs-in, "
       "two-roots)"},
      {"a chain values=x\n", 1, "values=x is not a whole number"},
      {"a chain values=\n", 1, "values= is not a whole number"},
      {"a chain values=1\n", 1, "values=1 is out of bounds: chain takes values from 2 to 32768"},
      {"a chain values=40000\n", 1, "values=40000 is out of bounds: chain takes values from 2 to 32768"},
      {"a two-arcs-in values=2\n", 1, "values=2 is out of bounds: two-arcs-in takes values from 3 to 32768"},
      {"a star values=20 min=1 max=10\n", 1, "the test needs 20 distinct values, and min=1 to max=10 holds 10"},
      {"a chain min=5 max=4\n", 1, "min=5 is above max=4"},
      {"a chain depth=3\n", 1, "chain takes no parameter depth (it takes values, min, max, seed)"},
      {"a chain values=3 values=4\n", 1, "the parameter values is given twice"},
      {"a chain values\n", 1, "values is no parameter: write key=value"},
      {"a self-loop on=leaf\n", 1, "on=leaf is not one of node, root, apart"},
      {"a deep-wide values=10 depth=10\n", 1, "depth=10 needs more than values=10"},
      {"a two-roots values=5 roots=3\n", 1, "roots=3 needs at least 6 values, two for each tree"},
      {"a chain seed=-1\n", 1, "seed=-1 is not a whole number from 0 to 18446744073709551615"},
      {"a repeated-pair values=100 copies=32700\n", 1,
       "the test holds 32798 pairs, more than the 32767 a pair count within 16 bits announces"},
      {"a missing-pairs values=100 missing=32700\nallow missing-pairs\n", 1,
       "the test holds 32799 pairs, more than the 32767 a pair count within 16 bits announces"},
      {"a split-pairs values=5 pairs=5\nallow pair-over-two-lines\n", 1, "pairs=5 is more than the test's 4"},
      {"# tests\n\na chain\n  A star # the same name in another case\n", 4, "the name A is taken, on line 3"},
      {"a chain\n-a chain\n", 2,
       "the name -a: a test's name takes only letters, digits, '_', '-' and '.', and starts with neither '.' nor '-'"},
      {"a chain\ncon chain\n", 2, "the name con: the name is one Windows keeps for a device"},
      {"a low-16\n", 1,
       "the test holds a low-16 warning, which the recipe does not allow (add the line: allow low-16)"},
      {"a chain values=2001\n", 1,
       "the test holds a table-size warning, which the recipe does not allow (add the line: allow table-size)"},
      {"a largest\nallow low-16\n", 1,
       "the test holds a table-size warning, which the recipe does not allow (add the line: allow table-size)"},
      {"allow low-16 16-bits\n", 1,
       "16-bits is not a kind of warning a generated test can hold (those are: control-byte, end-of-text, hex-number, "
       "lines-never-read, low-16, missing-pairs, pair-over-two-lines, skipped-tokens, table-size)"},
      {"allow low-16\nallow low-16\n", 2, "low-16 is allowed already, on line 1"},
      {"allow\n", 1,
       "allow names no kind of warning (those a generated test can hold: control-byte, end-of-text, hex-number, "
       "lines-never-read, low-16, missing-pairs, pair-over-two-lines, skipped-tokens, table-size)"},
      {"allow lf-alone\n", 1,
       "lf-alone is not a kind of warning a generated test can hold (those are: control-byte, end-of-text, hex-number, "
       "lines-never-read, low-16, missing-pairs, pair-over-two-lines, skipped-tokens, table-size)"},
      {"a chain\x01\n", 1, "a control byte in the line"},
      {"# nothing but this\n", 1, "the recipe names no test"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parseRecipe(c.recipe);
    EXPECT_FALSE(parsed.recipe) << c.recipe;
    // The parentheses round Refusal keep the comma in its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(parsed.refusal, (Refusal{c.line, c.reason})) << c.recipe;
  }
}

// A folder of the test's own, removed when the test ends.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "generator-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable
    // string, and root_ is set only after the call.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    root_ = pattern;
  }
  // Takes along what a test puts beside its tests folder, such as a file moved out of it or the
  // target of a link.
  ~Scratch() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Every entry under the folder, and each file's bytes.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> all;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    // Stays for folders and links, so that they count as entries and a file that turns into one
    // shows as a change.
    std::string bytes = "(not a file)";
    // is_regular_file looks through a link to its target, so links have to be excluded by name.
    if (e.is_regular_file() && !e.is_symlink()) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      bytes = text.str();
    }
    all[fs::relative(e.path(), folder).string()] = bytes;
  }
  return all;
}

// The stream is a temporary: it empties an existing file, and closes at the end of the statement,
// so the bytes are written out before the caller goes on.
void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

Recipe recipeOf(const std::string& text) {
  const Parsed parsed = parseRecipe(text);
  EXPECT_TRUE(parsed.recipe) << text;
  // An ASSERT cannot be used in a function that returns a value, so a refused recipe is reported
  // above and an empty one handed back.
  return parsed.recipe.value_or(Recipe{});
}

const std::string kFirst = "a chain values=5\nb star values=4\n";
// Against the first recipe, a keeps its name with other bytes, b is gone and c is new, so one
// replacement shows all three. No kind here holds a warning, so neither recipe needs an allow
// line.
const std::string kSecond = "a chain values=6\nc no-root values=3\n";

TEST(Folder, WritesEachTestAndTheMarkerWhole) {
  Scratch scratch;
  const fs::path tests = scratch.root() / "tests";
  const Recipe recipe = recipeOf(kFirst);
  // The slash at the end checks that a folder may be given that way too.
  const Written written = writeTests(recipe, kFirst, tests.string() + "/");
  // The message is evaluated only when the assertion fails, that is, when there is an error to
  // read.
  ASSERT_FALSE(written.error) << *written.error;
  const std::map<std::string, std::string> files = contentsOf(scratch.root());
  EXPECT_EQ(files.at("tests/a.in"), makeTest(recipe.tests[0]).bytes);
  EXPECT_EQ(files.at("tests/b.in"), makeTest(recipe.tests[1]).bytes);
  const std::string hashA = [&] {
    // Sixteen hexadecimal digits, with leading zeros, and the closing null.
    char h[17];
    std::snprintf(h, sizeof h, "%016llx", static_cast<unsigned long long>(fnv1a(files.at("tests/a.in"))));
    return std::string(h);
  }();
  // The line breaks on both sides make sure that the hash and name fill a whole line of the
  // marker.
  EXPECT_TRUE(files.at("tests/.generated").find("\n" + hashA + " a.in\n") != std::string::npos)
      << files.at("tests/.generated");
  EXPECT_EQ(files.size(), 4u) << "the folder, its two tests and the marker, and nothing beside it";
}

// A later writing replaces the folder while it holds what was written,
// and otherwise leaves it as it is and writes nothing.
TEST(Folder, ReplacesOnlyAFolderItWroteAsItWroteIt) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> change;  // what a setter did to the written folder
    const char* error;                            // with the folder's path in front; null: replaced
  } cases[] = {
      {"nothing changed", [](const fs::path&) {}, nullptr},
      {"a test removed", [](const fs::path& d) { fs::remove(d / "b.in"); }, nullptr},
      {"a test added", [](const fs::path& d) { put(d / "mine.in", "1\r\n1 2\r\n"); },
       "/mine.in is not a file the generator wrote: it is left as it is"},
      {"a test changed", [](const fs::path& d) { put(d / "a.in", "1\r\n1 2\r\n"); },
       "/a.in was changed since the generator wrote it: it is left as it is"},
      {"a test made a link",
       [](const fs::path& d) {
         // The bytes read through the link are the same as before, so comparing contents alone
         // would not notice this change.
         fs::rename(d / "a.in", d / "../a.in");
         fs::create_symlink("../a.in", d / "a.in");
       },
       "/a.in was changed since the generator wrote it: it is left as it is"},
      {"the marker removed", [](const fs::path& d) { fs::remove(d / kMarkerName); },
       " is a folder the generator did not write (it holds no .generated): give a new folder"},
      {"a folder of the setter's own",
       [](const fs::path& d) {
         // The file bears a name the generator would use, yet without the marker nothing shows
         // that the generator wrote it.
         fs::remove_all(d);
         fs::create_directory(d);
         put(d / "a.in", "1\r\n1 2\r\n");
       },
       " is a folder the generator did not write (it holds no .generated): give a new folder"},
      {"a file in the folder's place",
       [](const fs::path& d) {
         fs::remove_all(d);
         put(d, "");
       },
       " is not a folder: give a new folder"},
      {"a link in the folder's place",
       [](const fs::path& d) {
         // The link leads to a folder with a good marker and unchanged tests; it is refused for
         // being a link.
         fs::rename(d, d.string() + "-real");
         fs::create_directory_symlink(d.string() + "-real", d);
       },
       " is not a folder: give a new folder"},
  };
  for (const auto& c : cases) {
    Scratch scratch;
    const fs::path tests = scratch.root() / "tests";
    ASSERT_FALSE(writeTests(recipeOf(kFirst), kFirst, tests).error) << c.name;
    c.change(tests);
    // Taken after the change, and of the whole scratch folder: a refusal must keep what the setter
    // did, and must leave nothing new beside the folder.
    const std::map<std::string, std::string> before = contentsOf(scratch.root());
    const Recipe second = recipeOf(kSecond);
    const Written written = writeTests(second, kSecond, tests);
    if (!c.error) {
      ASSERT_FALSE(written.error) << c.name << ": " << *written.error;
      const std::map<std::string, std::string> after = contentsOf(scratch.root());
      EXPECT_EQ(after.at("tests/a.in"), makeTest(second.tests[0]).bytes) << c.name;
      EXPECT_EQ(after.at("tests/c.in"), makeTest(second.tests[1]).bytes) << c.name;
      // The four are the folder, a.in, c.in and the marker.
      EXPECT_EQ(after.size(), 4u) << c.name << ": the old tests and the old folder are gone";
    } else {
      EXPECT_EQ(written.error, tests.string() + c.error) << c.name;
      // Tells a folder that may not be written over from a write that failed; the program exits
      // with 2 for the first and 1 for the second.
      EXPECT_TRUE(written.refused) << c.name;
      EXPECT_EQ(contentsOf(scratch.root()), before) << c.name << ": nothing is written";
    }
  }
}

// A write that fails midway (here at a file-size limit, below the second
// recipe's larger test) leaves the old folder as it was and nothing beside it.
TEST(Folder, AWriteThatFailsLeavesTheOldFolderAsItWas) {
  Scratch scratch;
  const fs::path tests = scratch.root() / "tests";
  ASSERT_FALSE(writeTests(recipeOf(kFirst), kFirst, tests).error);
  const std::map<std::string, std::string> before = contentsOf(scratch.root());
  // a.in has 4 short pair lines and fits under the limit set below. b.in has 1999, each at least 5
  // bytes long, so it is sure to pass 4096 and the failure comes after one test is written. 2000
  // values are still no table-size warning.
  const std::string larger = "a chain values=5\nb chain values=2000\n";
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that writeTests can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered: a process without privileges could not raise the hard one
  // again.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Written written = writeTests(recipeOf(larger), larger, tests);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and handler are both put back before the next ASSERT, which could leave the function
  // early and keep them for the tests that follow.
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(written.error);
  EXPECT_FALSE(written.refused);
  // The new tests go into a folder beside the old one, whose name ends in a part not known here,
  // so only the start and the end of the message are compared.
  EXPECT_TRUE(written.error->starts_with("cannot write " + tests.string() + ".new-")) << *written.error;
  EXPECT_TRUE(written.error->ends_with("/b.in: File too large")) << *written.error;
  // The snapshot covers the scratch folder, so a half-written new folder left behind would make it
  // differ.
  EXPECT_EQ(contentsOf(scratch.root()), before);
}

}  // namespace
}  // namespace generator
