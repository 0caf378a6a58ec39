/*
 * Writes a text bare when its characters allow it, else in double quotes with backslash escapes.
 */
#include "problem_package/yaml_text.h"

#include <algorithm>

namespace problem_package {

std::string yamlText(std::string_view text) {
  // The empty test comes first because front() and back() need a character; a leading digit forces
  // quotes, so 12 stays a string.
  const bool plain = !text.empty() && text.front() != ' ' && text.back() != ' ' &&
                     std::all_of(text.begin(), text.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
                     }) &&
                     !(text.front() >= '0' && text.front() <= '9');
  if (plain) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    // Unescaped, an inner quote would end the scalar early: a"b becomes "a\"b".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace problem_package
