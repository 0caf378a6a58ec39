#include "test_names/test_names.h"

#include <algorithm>

namespace test_names {
namespace {

// The longest name of a test: its files in a package add ".ans" to it, and
// a file name has at most 255 bytes on every judge's file system.
constexpr std::size_t kMaxName = 200;

// Whether the name, before its first dot, is one that Windows keeps for a
// device whatever the extension and the case: CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, and COM or LPT with a digit 0-9 or a superscript 1, 2 or 3 (in
// UTF-8).
bool isWindowsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  if (!stem.starts_with("COM") && !stem.starts_with("LPT")) return false;
  const std::string_view port = std::string_view(stem).substr(3);
  return (port.size() == 1 && port[0] >= '0' && port[0] <= '9') || port == "\xC2\xB9" || port == "\xC2\xB2" ||
         port == "\xC2\xB3";
}

bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

}  // namespace

// Only letters, digits, '_', '-' and '.', at most kMaxName bytes, no device
// name of Windows. Not first a '.', which hides the file, nor a '-', which
// makes its name an option to a command run on it (rm, a validator's
// command line). A device name is told as such even where another rule
// refuses it too.
const char* testNameFault(std::string_view s) {
  if (isWindowsDeviceName(s)) return "the name is one Windows keeps for a device";
  if (s.empty() || s[0] == '.' || s[0] == '-' || !std::all_of(s.begin(), s.end(), isNameByte)) {
    return "a test's name takes only letters, digits, '_', '-' and '.', and starts with neither '.' nor '-'";
  }
  if (s.size() > kMaxName) return "a test's name is at most 200 bytes long";
  return nullptr;
}

std::string foldedName(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace test_names
