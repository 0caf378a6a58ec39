#include "format_text/shown_text.h"

#include <cstdio>

#include "format_text/utf8.h"

namespace format_text {
namespace {

// Whether the code point is one of the 66 noncharacters (U+FDD0 to U+FDEF,
// and the last two of every plane): they are for a program's own use, not
// for text that others read; XML allows no U+FFFE or U+FFFF at all, so a
// name holding one would make testlib's XML result unreadable.
bool isNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The length of the UTF-8 sequence of a non-ASCII character at the start
// of bytes that a name may show as it is (no C1 control, no
// noncharacter), or 0.
std::size_t shownLength(std::string_view bytes) {
  char32_t c = 0;
  const std::size_t size = utf8Sequence(bytes, c);
  return size == 0 || c < 0xA0 || isNoncharacter(c) ? 0 : size;  // U+0080 to U+009F are control characters
}

}  // namespace

std::string shownText(std::string_view bytes) {
  std::string text;
  for (std::size_t k = 0; k < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
      text += bytes[k++];
    } else if (const std::size_t n = b >= 0x80 ? shownLength(bytes.substr(k)) : 0; n > 0) {
      text += bytes.substr(k, n);
      k += n;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      text += escaped;
      ++k;
    }
  }
  return text;
}

}  // namespace format_text
