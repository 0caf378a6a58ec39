#include "format_text/shown_text.h"

#include <cstdio>

namespace format_text {
namespace {

// Whether the code point is one of the 66 noncharacters (U+FDD0 to U+FDEF,
// and the last two of every plane): they are for a program's own use, not
// for text that others read; XML allows no U+FFFE or U+FFFF at all, so a
// name holding one would make testlib's XML result unreadable.
bool isNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The length of the well-formed UTF-8 sequence of a non-ASCII character
// (no overlong form, no surrogate, nothing past U+10FFFF, no C1 control, no
// noncharacter) at the start of bytes, or 0.
std::size_t utf8Length(std::string_view bytes) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(0);
  std::size_t size = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    if (lead == 0xC2) low = 0xA0;  // U+0080 to U+009F are control characters
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < size) return 0;
  if (at(1) < low || at(1) > high) return 0;
  char32_t c = lead & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
    c = c << 6 | (at(k) & 0x3F);
  }
  return isNoncharacter(c) ? 0 : size;
}

}  // namespace

std::string shownText(std::string_view bytes) {
  std::string text;
  for (std::size_t k = 0; k < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
      text += bytes[k++];
    } else if (const std::size_t n = b >= 0x80 ? utf8Length(bytes.substr(k)) : 0; n > 0) {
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
