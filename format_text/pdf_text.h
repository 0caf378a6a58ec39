// A text as a PDF file holds it.
#pragma once

#include <string>
#include <string_view>

namespace format_text {

// The text as a PDF literal string, its parentheses included: each
// parenthesis and backslash after a backslash, every byte outside printable
// ASCII as its octal code (\ooo), so that no byte ends the string or is
// taken for a line end.
std::string pdfText(std::string_view text);

}  // namespace format_text
