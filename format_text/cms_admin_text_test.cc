#include "format_text/cms_admin_text.h"

#include <gtest/gtest.h>

#include <string>

namespace format_text {
namespace {

// The message after CMS's key, printable ASCII as it is and every other
// byte as \xNN.
TEST(CmsAdminMessage, WritesEveryByteOutsidePrintableAsciiAsItsCode) {
  const struct {
    const char* what;
    std::string message;
    std::string written;
  } cases[] = {
      {"nothing", "", "ADMIN_MESSAGE: "},
      {"printable ASCII, from the blank to the tilde", " 0 Az~", "ADMIN_MESSAGE:  0 Az~"},
      {"backslash and double quote are kept", "a\\x41 \"b\"", "ADMIN_MESSAGE: a\\x41 \"b\""},
      {"a line feed cannot end the line", "a\nb", "ADMIN_MESSAGE: a\\x0Ab"},
      {"NUL, the last control byte and DEL", std::string("\0\x1F\x7F", 3), "ADMIN_MESSAGE: \\x00\\x1F\\x7F"},
      {"UTF-8, byte by byte", "\xC3\xA9", "ADMIN_MESSAGE: \\xC3\\xA9"},
      {"0xFF", "\xFF", "ADMIN_MESSAGE: \\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(cmsAdminMessage(c.message), c.written) << c.what;
}

}  // namespace
}  // namespace format_text
