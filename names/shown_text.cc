#include "names/shown_text.h"

#include <cstdio>

namespace names {
namespace {

// The length of the well-formed UTF-8 sequence of a non-ASCII character
// (no overlong form, no surrogate, nothing past U+10FFFF, no C1 control)
// at the start of bytes, or 0.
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
  for (std::size_t k = 2; k < size; ++k) {
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  }
  return size;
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

}  // namespace names
