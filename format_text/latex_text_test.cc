/*
 * Runs latexText over a table of texts, from the empty one to bytes that pass through, and
 * compares each result with the exact bytes expected.
 */
#include "format_text/latex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace format_text {
namespace {

// Each of LaTeX's special characters prints as itself; every other byte is
// kept.
TEST(LatexText, WritesEachSpecialCharacterSoThatItPrintsAsItself) {
  const struct {
    const char* what;
    std::string text;
    // A doubled backslash here is one in the result: "\\#" is the two characters \#.
    std::string written;
  } cases[] = {
      {"nothing", "", ""},
      {"letters, digits, blanks and punctuation", "Root 1: (a, b) * c < d!", "Root 1: (a, b) * c < d!"},
      {"the characters written after a backslash", "#$%&_{}", "\\#\\$\\%\\&\\_\\{\\}"},
      {"a backslash", "a\\b", "a\\textbackslash{}b"},
      {"a tilde", "~", "\\textasciitilde{}"},
      {"a circumflex", "^2", "\\textasciicircum{}2"},
      {"a command's own text is not one", "\\textbackslash{}",
       "\\textbackslash{}textbackslash\\{\\}"},
      {"UTF-8 and control bytes", "\xC3\xA9\t\n", "\xC3\xA9\t\n"},
  };
  // EXPECT_EQ does not end the test, so one run reports every row that fails.
  for (const auto& c : cases) EXPECT_EQ(latexText(c.text), c.written) << c.what;
}

}  // namespace
}  // namespace format_text
