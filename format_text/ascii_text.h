// Bytes as a short part of a message shows them, in printable ASCII alone,
// written into the caller's storage so that a part costs no allocation.
#pragma once

#include <cstddef>
#include <string_view>

namespace format_text {

// The most characters asciiText writes for one byte.
inline constexpr std::size_t kAsciiTextPerByte = 4;

// Writes the bytes into `out` as printable ASCII: printable ASCII as it is
// but backslash and double quote, every other byte (and those two) as \xNN.
// `out` has room for kAsciiTextPerByte characters a byte; returns how many
// it wrote.
std::size_t asciiText(std::string_view bytes, char* out);

}  // namespace format_text
