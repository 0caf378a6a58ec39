#include "problem_package/test_names.h"

#include <algorithm>

namespace problem_package {
namespace {

// The longest name of a test: its files in a package add ".ans" to it, and
// a file name has at most 255 bytes on every judge's file system.
constexpr std::size_t kMaxName = 200;

// Whether the name, before its first dot, is one that Windows keeps for a
// device whatever the extension (CON, PRN, AUX, NUL, COM1-9, LPT1-9).
bool isWindowsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
         stem[3] <= '9';
}

}  // namespace

// Only letters, digits, '_', '-' and '.', not first a '.', at most kMaxName
// bytes, no device name of Windows.
const char* testNameFault(std::string_view s) {
  if (s.empty() || s[0] == '.' || !std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
      })) {
    return "a test's name takes only letters, digits, '_', '-' and '.', and starts with none of '.'";
  }
  if (s.size() > kMaxName) return "a test's name is at most 200 bytes long";
  if (isWindowsDeviceName(s)) return "the name is one Windows keeps for a device";
  return nullptr;
}

std::string foldedName(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace problem_package
