// Bytes shown as C string text in the fuzz targets' messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace fuzz {

// The bytes as C string text: CR LF shows as \r\n, other bytes outside
// the printable range as \xHH.
inline std::string escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (u < 0x20 || u >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace fuzz
