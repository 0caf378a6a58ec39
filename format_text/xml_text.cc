#include "format_text/xml_text.h"

#include <cstdio>

#include "format_text/utf8.h"

namespace format_text {
namespace {

// The length of the UTF-8 sequence of a non-ASCII character at the start
// of bytes that XML can hold (not U+FFFE or U+FFFF, which it allows
// nowhere), or 0.
std::size_t xmlCharacterLength(std::string_view bytes) {
  char32_t c = 0;
  const std::size_t size = utf8Sequence(bytes, c);
  return size == 0 || c == 0xFFFE || c == 0xFFFF ? 0 : size;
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
