#include "format_text/markup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace format_text {
namespace {

// Markup's own bytes become entities; the rest, UTF-8 and control bytes
// too, stays as it is.
TEST(MarkupText, WritesMarkupsBytesAsEntities) {
  const struct {
    const char* what;
    std::string text;
    std::string written;
  } cases[] = {
      {"nothing", "", ""},
      {"an ampersand", "a&b", "a&amp;b"},
      {"the two angle brackets", "<a>", "&lt;a&gt;"},
      {"a double quote", "\"a\"", "&quot;a&quot;"},
      {"an entity's own text is not one", "&amp;", "&amp;amp;"},
      {"a single quote, a blank and UTF-8", "b' \xC3\xA9", "b' \xC3\xA9"},
      {"control bytes and bytes that are not UTF-8", std::string("\x01\x00\xFF", 3), std::string("\x01\x00\xFF", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(markupText(c.text), c.written) << c.what;
}

}  // namespace
}  // namespace format_text
