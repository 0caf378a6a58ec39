/*
 * Finds a carried file by exact path, scanning from the front: the first of equal paths wins.
 */
#include <cstdio>

#include "problem_package/embedded_files.h"

namespace problem_package {

std::optional<std::string_view> embedded(std::string_view path) {
  for (const EmbeddedFile& f : embeddedFiles()) {
    if (f.path == path) return f.bytes;
  }
  return std::nullopt;
}

std::optional<std::string> carriedFile(std::string_view path) {
  if (const std::optional<std::string_view> bytes = embedded(path)) return std::string(*bytes);
  // A string_view may lack a closing null, hence the explicit length.
  std::fprintf(stderr, "problem-package: %.*s is missing from the program\n", static_cast<int>(path.size()),
               path.data());
  return std::nullopt;
}

}  // namespace problem_package
