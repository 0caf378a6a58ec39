#include "format_text/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace format_text {
namespace {

// Printable ASCII but backslash and double quote as it is, every other
// byte as \xNN; nothing written past what the count says.
TEST(AsciiText, WritesEveryByteOutsidePrintableAsciiAsItsCode) {
  const struct {
    const char* what;
    std::string bytes;
    std::string written;
  } cases[] = {
      {"nothing", "", ""},
      {"printable ASCII, from the blank to the tilde", " 0 Az~", " 0 Az~"},
      {"a backslash, so that no escape is forged", "a\\x41", "a\\x5Cx41"},
      {"a double quote, so that no quoted part ends", "\"a\"", "\\x22a\\x22"},
      {"NUL, a line feed, the last control byte and DEL", std::string("\0\n\x1F\x7F", 4), "\\x00\\x0A\\x1F\\x7F"},
      {"UTF-8, byte by byte", "\xC3\xA9", "\\xC3\\xA9"},
      {"0xFF", "\xFF", "\\xFF"},
  };
  for (const auto& c : cases) {
    std::string out(kAsciiTextPerByte * c.bytes.size() + 1, '#');
    const std::size_t size = asciiText(c.bytes, out.data());
    EXPECT_EQ(out.substr(0, size), c.written) << c.what;
    EXPECT_EQ(out.substr(size), std::string(out.size() - size, '#')) << c.what;
  }
}

}  // namespace
}  // namespace format_text
