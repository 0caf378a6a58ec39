// A text as XML holds it (problem.xml of a Polygon package).
#pragma once

#include <string>
#include <string_view>

namespace format_text {

// A text as an XML attribute's value, between double or single quotes, or as
// character data: the bytes that are markup (& < > " ') written as their
// entities; tab, LF, CR and DEL as character references, so that a reader's
// normalization of attribute values keeps them; well-formed UTF-8 of a
// character XML allows as it is. What XML 1.0 cannot hold even as a
// reference (the other control bytes, U+FFFE, U+FFFF) and bytes that are not
// UTF-8 are written as the text \xNN, one for each byte, as a message shows
// them: the file stays well-formed whatever the text.
std::string xmlText(std::string_view text);

}  // namespace format_text
