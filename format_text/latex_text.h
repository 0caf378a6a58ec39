// A text as LaTeX typesets it.
#pragma once

#include <string>
#include <string_view>

namespace format_text {

// The text with LaTeX's special characters written so that each prints as
// itself: # $ % & _ { } after a backslash, \ ~ ^ as \textbackslash{},
// \textasciitilde{} and \textasciicircum{}. Every other byte is kept as it
// is.
std::string latexText(std::string_view text);

}  // namespace format_text
