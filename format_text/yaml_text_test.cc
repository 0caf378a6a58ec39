#include "format_text/yaml_text.h"

#include <gtest/gtest.h>

namespace format_text {
namespace {

// Every text is double-quoted, so that YAML reads each as the string it is:
// never as null, a truth value or a number, never as markup.
TEST(YamlText, QuotesEveryTextAsAString) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"Root Check", R"("Root Check")"},
      {"rootcheck", R"("rootcheck")"},
      {"", R"("")"},
      {"null", R"("null")"},
      {"Yes", R"("Yes")"},
      {"off", R"("off")"},
      {"0777", R"("0777")"},
      {"1_000", R"("1_000")"},
      {"true", R"("true")"},
      {"Root: \"Check\"", R"("Root: \"Check\"")"},
      {"Roots\\by value", R"("Roots\\by value")"},
      {" #x & *y ", R"(" #x & *y ")"},
      // A byte YAML would not keep as it is is written as its code.
      {"a\tb\x7F", R"("a\x09b\x7F")"},
      {"a\nb: c", R"("a\x0Ab: c")"},
      // Bytes from 0x80 up are kept: UTF-8 stays the same text.
      {"\xC3\xA9\xFF", "\"\xC3\xA9\xFF\""},
  };
  for (const auto& c : cases) EXPECT_EQ(yamlText(c.text), c.written) << c.text;
}

}  // namespace
}  // namespace format_text
