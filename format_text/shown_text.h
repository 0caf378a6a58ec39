// A name from outside (a file name, a folder a judge passed) as a message
// shows it.
#pragma once

#include <string>
#include <string_view>

namespace format_text {

// Bytes as a message shows them, so that no name can forge a line or a
// terminal's state, nor put in a message what XML or HTML cannot hold:
// printable ASCII and well-formed UTF-8 as they are; control bytes (C1 too),
// DEL, backslash, double quote, the bytes of a noncharacter (U+FDD0 to
// U+FDEF, U+FFFE, U+FFFF and the last two of every other plane) and bytes
// that are not UTF-8 as \xNN.
std::string shownText(std::string_view bytes);

}  // namespace format_text
