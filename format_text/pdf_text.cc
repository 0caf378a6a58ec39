/*
 * Wraps the text in parentheses and escapes it byte by byte.
 */
#include "format_text/pdf_text.h"

#include <cstdio>

namespace format_text {

std::string pdfText(std::string_view text) {
  std::string out = "(";
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u > 0x7E) {
      char octal[8];
      // Three digits even for small values, so that a digit after the code stays apart: a line
      // feed and "1" give \0121.
      std::snprintf(octal, sizeof octal, "\\%03o", u);
      out += octal;
    } else {
      out += c;
    }
  }
  return out + ")";
}

}  // namespace format_text
