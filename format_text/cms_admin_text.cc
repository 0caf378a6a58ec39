/*
 * Appends the message to a fixed prefix byte by byte, so an empty message still gives the prefix.
 */
#include "format_text/cms_admin_text.h"

namespace format_text {

std::string cmsAdminMessage(std::string_view message) {
  std::string out = "ADMIN_MESSAGE: ";
  for (const char c : message) {
    // Unsigned, so that 0xC3 shifts to index 12 even where char is signed.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    }
  }
  return out;
}

}  // namespace format_text
