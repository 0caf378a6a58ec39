#include "format_text/pdf_text.h"

#include <gtest/gtest.h>

#include <string>

namespace format_text {
namespace {

// The text between parentheses: the bytes that would end the string or
// start an escape after a backslash, every byte outside printable ASCII as
// its octal code.
TEST(PdfText, WritesALiteralStringThatHoldsTheTextAsItIs) {
  const struct {
    const char* what;
    std::string text;
    std::string written;
  } cases[] = {
      {"nothing", "", "()"},
      {"printable ASCII", "Root Check 1 <= n", "(Root Check 1 <= n)"},
      {"parentheses", "f(x)", "(f\\(x\\))"},
      {"a backslash", "a\\b", "(a\\\\b)"},
      {"an octal escape's own text is not one", "\\101", "(\\\\101)"},
      {"the line ends and NUL", std::string("\r\n\0", 3), "(\\015\\012\\000)"},
      {"the last control byte, the blank, the tilde and DEL", "\x1F ~\x7F", "(\\037 ~\\177)"},
      {"UTF-8 and 0xFF", "\xC3\xA9\xFF", "(\\303\\251\\377)"},
  };
  for (const auto& c : cases) EXPECT_EQ(pdfText(c.text), c.written) << c.what;
}

}  // namespace
}  // namespace format_text
