// A text as the character data of XML or HTML: the bytes that are markup
// there (& < > ") written as their entities, every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace format_text {

std::string markupText(std::string_view text);

}  // namespace format_text
