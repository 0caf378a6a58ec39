/*
 * Builds double-quoted scalars, and mapping lines from them.
 */
#include "format_text/yaml_text.h"

namespace format_text {

std::string yamlText(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Unsigned, since a signed char from 0x80 up would be negative and pass for a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // A line feed becomes \x0A, so the scalar stays on one line.
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// The key is written without quotes or escapes, so it must already be a valid plain key.
std::string yamlLine(std::string_view key, std::string_view text) {
  return std::string(key) + ": " + yamlText(text) + "\n";
}

}  // namespace format_text
