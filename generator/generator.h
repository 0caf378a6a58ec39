// Tests made from a recipe: one line for each test, its name, its kind and
// the kind's parameters, and the kinds of the linter's warnings the tests
// may hold. A test is made from its line alone, through a fixed random
// source seeded by the line's seed (by default one made from the test's
// name), so that a recipe gives the same bytes on every machine and a line
// added or taken out changes no other test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace generator {

// The most pairs a pair count within 16 bits announces.
inline constexpr std::int64_t kMaxPairs = 32767;
// The distinct values a test holds before the linter's table-size warning.
inline constexpr std::int64_t kTableLimit = 2000;

// One test's line of a recipe, as written.
struct TestLine {
  std::size_t line = 0;  // from 1
  std::string name;      // the test's name in a package; its file is NAME.in
  std::string kind;
  std::vector<std::pair<std::string, std::string>> parameters;  // key=value, in their order
};

struct Recipe {
  std::set<std::string> allowed;  // the linter's kinds of warning the tests may hold
  std::vector<TestLine> tests;
};

// Why a recipe is refused: its line (from 1) and the reason.
struct Refusal {
  std::size_t line = 0;
  std::string reason;
  bool operator==(const Refusal&) const = default;
};

// The recipe, or the first line that cannot be made and why. Every test is
// made once here and held to the recipe's allowed kinds, so that a recipe
// that parses can be written whole.
struct Parsed {
  std::optional<Recipe> recipe;
  Refusal refusal;  // when there is no recipe
};
Parsed parseRecipe(std::string_view text);

struct GeneratedTest {
  std::string name;
  std::string bytes;               // the file, every line ending in CR LF
  std::string answer;              // the solver's answer line, known by construction: "4 1\r\n" or "0 0\r\n"
  std::set<std::string> warnings;  // the linter's kinds of warning the bytes hold
};

// The test of a line of a recipe that parseRecipe took.
GeneratedTest makeTest(const TestLine& line);

// The kinds of warning a recipe's allow line takes: those the generator
// can make, by the linter's names.
const std::vector<std::string>& allowableKinds();

// The kinds of test, by name.
std::vector<std::string> testKinds();

}  // namespace generator
