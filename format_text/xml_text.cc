#include "format_text/xml_text.h"

#include <cstdio>

namespace format_text {
namespace {

// The length of the well-formed UTF-8 sequence of a non-ASCII character at
// the start of bytes (no overlong form, no surrogate, nothing past
// U+10FFFF, not U+FFFE or U+FFFF, which XML allows nowhere), or 0.
std::size_t xmlCharacterLength(std::string_view bytes) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(0);
  std::size_t size = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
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
  if (bytes.size() < size || at(1) < low || at(1) > high) return 0;
  char32_t c = lead & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
    c = c << 6 | (at(k) & 0x3F);
  }
  return c == 0xFFFE || c == 0xFFFF ? 0 : size;
}

}  // namespace

std::string xmlText(std::string_view text) {
  std::string written;
  for (std::size_t k = 0; k < text.size();) {
    const auto byte = static_cast<unsigned char>(text[k]);
    const char* entity = nullptr;
    switch (byte) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&apos;"; break;
      case '\t': entity = "&#9;"; break;
      case '\n': entity = "&#10;"; break;
      case '\r': entity = "&#13;"; break;
      case 0x7F: entity = "&#127;"; break;
      default: break;
    }
    if (entity) {
      written += entity;
      ++k;
    } else if (byte >= 0x20 && byte < 0x7F) {
      written += text[k++];
    } else if (const std::size_t n = byte >= 0x80 ? xmlCharacterLength(text.substr(k)) : 0; n > 0) {
      written += text.substr(k, n);
      k += n;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      written += escaped;
      ++k;
    }
  }
  return written;
}

}  // namespace format_text
