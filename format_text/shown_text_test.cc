/*
 * Checks shownText against a table of byte strings and the exact text each must give. The rows go
 * from ASCII and control bytes to UTF-8, with the edges of the escaped ranges, the characters
 * beside them that are kept, and malformed sequences. A refused sequence comes out as one \xNN for
 * each byte from 0x80 up, because shownText then moves on by a single byte and a continuation byte
 * starts no sequence.
 */
#include "format_text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace format_text {
namespace {

struct Shown {
  const char* what;
  // A std::string, so that a row can hold a NUL: given the length 3, "a\0b" is kept whole, while
  // the bare literal would end after the "a".
  std::string bytes;
  // "\\x0A" is the four characters of an escape, "\x0A" the byte itself.
  std::string shown;
};

TEST(ShownText, EscapesWhatCouldForgeALineOrATerminalsState) {
  const Shown cases[] = {
      {"printable ASCII", "tests/a-1_b.in", "tests/a-1_b.in"},
      {"a line feed", "a\nb", "a\\x0Ab"},
      {"the four characters of an escape are not one", "a\\x0Ab", "a\\x5Cx0Ab"},
      {"a double quote", "a\"b", "a\\x22b"},
      {"NUL", std::string("a\0b", 3), "a\\x00b"},
      {"escape and a terminal's command", "\x1B[2J", "\\x1B[2J"},
      {"DEL", "a\x7F", "a\\x7F"},
      {"a C1 control in UTF-8 (U+009B)", "a\xC2\x9B", "a\\xC2\\x9B"},
      {"the first character after the C1 controls (U+00A0)", "\xC2\xA0", "\xC2\xA0"},
      {"two, three and four bytes of UTF-8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a byte that is not UTF-8", "a\xFF", "a\\xFF"},
      {"a sequence cut short at the end", "a\xE2\x82", "a\\xE2\\x82"},
      {"an overlong form", "\xC0\xAF", "\\xC0\\xAF"},
      {"an overlong three-byte form", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"a lead byte followed by ASCII", "\xC3" "a", "\\xC3" "a"},
      {"U+FFFE and U+FFFF, which XML does not allow", "\xEF\xBF\xBE\xEF\xBF\xBF",
       "\\xEF\\xBF\\xBE\\xEF\\xBF\\xBF"},
      {"the first and last noncharacters of U+FDD0 to U+FDEF", "\xEF\xB7\x90\xEF\xB7\xAF",
       "\\xEF\\xB7\\x90\\xEF\\xB7\\xAF"},
      {"the last two of plane 1 and of plane 16", "\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF",
       "\\xF0\\x9F\\xBF\\xBE\\xF4\\x8F\\xBF\\xBF"},
      {"the characters beside them: U+FDCF, U+FDF0, U+FFFD, U+1FFFD, U+20000",
       "\xEF\xB7\x8F\xEF\xB7\xB0\xEF\xBF\xBD\xF0\x9F\xBF\xBD\xF0\xA0\x80\x80",
       "\xEF\xB7\x8F\xEF\xB7\xB0\xEF\xBF\xBD\xF0\x9F\xBF\xBD\xF0\xA0\x80\x80"},
  };
  for (const Shown& c : cases) EXPECT_EQ(shownText(c.bytes), c.shown) << c.what;
}

}  // namespace
}  // namespace format_text
