/*
 * Writes the escaped bytes straight into the caller's buffer in one pass, with no NUL after them,
 * so only the returned count tells where they end.
 */
#include "format_text/ascii_text.h"

#include <cstring>

namespace format_text {

std::size_t asciiText(std::string_view bytes, char* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t size = 0;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
      out[size++] = c;
    } else {
      // 0x5C gives \x5C: its high four bits pick '5', its low four 'C'.
      const char escaped[kAsciiTextPerByte] = {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
      std::memcpy(out + size, escaped, sizeof escaped);
      size += sizeof escaped;
    }
  }
  return size;
}

}  // namespace format_text
