// Files of the project that a problem package carries: its validators, each
// as one source, the submissions and the statement.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace problem_package {

struct EmbeddedFile {
  std::string_view path;  // under the project's root, or the build's (single/...)
  std::string_view bytes;
};

const std::vector<EmbeddedFile>& embeddedFiles();

// The bytes of the file at `path`, or nothing when the program lacks it.
std::optional<std::string_view> embedded(std::string_view path);

// The bytes of the file at `path` as embedded finds them; nothing, with the
// reason on standard error, when the program lacks it.
std::optional<std::string> carriedFile(std::string_view path);

}  // namespace problem_package
