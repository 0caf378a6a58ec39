/*
 * Rewrites the text in one pass and never scans what it has added, so a replacement's own
 * backslash and braces stay.
 */
#include "format_text/latex_text.h"

namespace format_text {

std::string latexText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      // The empty group ends the command's name, which a letter after it would otherwise lengthen.
      case '\\': out += "\\textbackslash{}"; break;
      case '~': out += "\\textasciitilde{}"; break;
      case '^': out += "\\textasciicircum{}"; break;
      case '#': case '$': case '%': case '&': case '_': case '{': case '}': out += '\\'; out += c; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace format_text
