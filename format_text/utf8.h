// UTF-8 as the text rules read it: the well-formed sequence of one
// character, on which each rule then puts its own bounds.
#pragma once

#include <cstddef>
#include <string_view>

namespace format_text {

// The length of the well-formed UTF-8 sequence of a non-ASCII character at
// the start of bytes (no overlong form, no surrogate, nothing past
// U+10FFFF), with its code point in `c`; 0 when there is none.
std::size_t utf8Sequence(std::string_view bytes, char32_t& c);

}  // namespace format_text
