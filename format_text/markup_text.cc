/*
 * Replaces markup bytes in one pass, so the ampersand that an entity brings in is not escaped
 * again.
 */
#include "format_text/markup_text.h"

namespace format_text {

std::string markupText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // The bytes of a multi-byte UTF-8 character are all 0x80 or more, so none matches a case
      // above.
      default: out += c;
    }
  }
  return out;
}

}  // namespace format_text
