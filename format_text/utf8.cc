/*
 * Decodes one character: the lead byte fixes the length and the bounds of the second byte, and
 * each following byte adds six bits. `c` is written only on success.
 */
#include "format_text/utf8.h"

namespace format_text {

std::size_t utf8Sequence(std::string_view bytes, char32_t& c) {
  if (bytes.empty()) return 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(0);
  std::size_t size = 0;
  // Bounds of the second byte: 0xE0 and 0xF0 raise the lower one against overlong forms, 0xED and
  // 0xF4 reduce the upper one against surrogates and code points past U+10FFFF.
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
  // The size is compared first, so that at(1) stays within the bytes.
  if (bytes.size() < size || at(1) < low || at(1) > high) return 0;
  // Keeps the lead's payload bits: E2 82 AC starts from 2 and ends as 0x20AC.
  char32_t code = lead & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
    code = code << 6 | (at(k) & 0x3F);
  }
  c = code;
  return size;
}

}  // namespace format_text
