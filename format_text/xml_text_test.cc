#include "format_text/xml_text.h"

#include <gtest/gtest.h>

namespace format_text {
namespace {

// Markup is written as entities, a line end or tab as a reference that an
// attribute keeps, and what XML cannot hold at all as visible text: no text
// can end an attribute, open an element or make the file ill-formed.
TEST(XmlText, WritesEveryTextSoThatXmlReadsItBack) {
  const struct {
    std::string_view text;
    const char* written;
  } cases[] = {
      {"Root Check", "Root Check"},
      {"", ""},
      {"&<>\"'", "&amp;&lt;&gt;&quot;&apos;"},
      {"a=\"1\" b='2'", "a=&quot;1&quot; b=&apos;2&apos;"},
      {"&amp;", "&amp;amp;"},
      {"]]>", "]]&gt;"},
      {"a\tb\nc\rd\x7F", "a&#9;b&#10;c&#13;d&#127;"},
      // XML 1.0 holds no other control byte, not even as a reference.
      {"a\x01" "b\x1B[2J", "a\\x01b\\x1B[2J"},
      {"\x0B\x0C\x1F", "\\x0B\\x0C\\x1F"},
      {std::string_view("a\0b", 3), "a\\x00b"},
      // UTF-8 stays as it is; bytes that are not UTF-8, and the two
      // characters XML allows nowhere, are shown as their codes.
      {"Caf\xC3\xA9 \xE2\x89\xA4 \xF0\x9F\x8C\xB3", "Caf\xC3\xA9 \xE2\x89\xA4 \xF0\x9F\x8C\xB3"},
      {"\xC3(", "\\xC3("},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", "\\xEF\\xBF\\xBE\\xEF\\xBF\\xBF"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"\xE2\x89", "\\xE2\\x89"},
  };
  for (const auto& c : cases) EXPECT_EQ(xmlText(c.text), c.written) << c.text;
}

}  // namespace
}  // namespace format_text
