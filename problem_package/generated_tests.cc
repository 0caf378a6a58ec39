/*
 * Makes a tests folder from a recipe in two calls. readRecipe loads and parses the text and
 * refuses kinds of warning the command line does not allow, without writing a file; writeGenerated
 * then passes the result to the generator, which writes into o.tests. Both dereference o.recipe,
 * so it must be set first.
 */
#include "problem_package/generated_tests.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "format_text/shown_text.h"
#include "generator/folder.h"
#include "testlint/kinds.h"

namespace problem_package {
namespace {

std::string shown(const std::filesystem::path& p) { return format_text::shownText(p.string()); }

// The words of a line, parted by blanks or tabs, as the recipe parts them.
std::vector<std::string_view> wordsOf(std::string_view line) {
  // The words are views into line and hold only while its text does. Counting \r as a blank keeps
  // it off the last word of a CR LF line.
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) return words;
    // At the last word the search may give npos, which min turns into the line's end.
    const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

// The line (from 1) of the recipe's text whose allow line names `kind`.
std::size_t allowLineOf(std::string_view text, std::string_view kind) {
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::vector<std::string_view> words = wordsOf(text.substr(0, end));
    if (!words.empty() && words[0] == "allow" && std::find(words.begin() + 1, words.end(), kind) != words.end()) {
      return number;
    }
    // Steps past the newline; on a last line without one, min stops at the end, as remove_prefix
    // may not go beyond it.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return 0;
}

}  // namespace

std::optional<GeneratedTests> readRecipe(const Options& o) {
  const std::string name = shown(*o.recipe);
  std::ifstream file(*o.recipe, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // Failure to open marks file. An empty recipe marks only text, so it goes on to the parser.
  if (!file) {
    std::fprintf(stderr, "problem-package: cannot read the recipe %s\n", name.c_str());
    return std::nullopt;
  }
  GeneratedTests generated{.text = text.str(), .recipe = {}};
  const generator::Parsed parsed = generator::parseRecipe(generated.text);
  if (!parsed.recipe) {
    std::fprintf(stderr, "%s:%zu: %s\n", name.c_str(), parsed.refusal.line, parsed.refusal.reason.c_str());
    return std::nullopt;
  }
  generated.recipe = *parsed.recipe;
  for (const std::string& kind : generated.recipe.allowed) {
    const std::optional<testlint::Kind> k = testlint::kindOfId(kind);
    // An id that kindOfId does not know is refused like one not allowed.
    if (k && o.allowed[static_cast<std::size_t>(*k)]) continue;
    std::fprintf(stderr,
                 "%s:%zu: the recipe allows %s, which the command line does not: give --allow %s too, so that "
                 "the package's input validator takes the tests\n",
                 name.c_str(), allowLineOf(generated.text, kind), kind.c_str(), kind.c_str());
    return std::nullopt;
  }
  return generated;
}

bool writeGenerated(const Options& o, const GeneratedTests& generated) {
  const generator::Written written = generator::writeTests(generated.recipe, generated.text, o.tests);
  if (written.error) {
    std::fprintf(stderr, "problem-package: %s\n", written.error->c_str());
    return false;
  }
  if (!written.note.empty()) std::fprintf(stderr, "problem-package: %s\n", written.note.c_str());
  const std::size_t tests = generated.recipe.tests.size();
  std::fprintf(stderr, "problem-package: made %s from %s (%zu %s)\n", shown(o.tests).c_str(), shown(*o.recipe).c_str(),
               tests, tests == 1 ? "test" : "tests");
  return true;
}

}  // namespace problem_package
