// Files of the project that a problem package carries: its validators, each
// as one source, the submissions and the statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace problem_package {

struct EmbeddedFile {
  std::string_view path;  // under the project's root, or the build's (single/...)
  std::string_view bytes;
};

const std::vector<EmbeddedFile>& embeddedFiles();

// The bytes of the file at `path`; one the program lacks stops it with a
// message.
std::string embedded(std::string_view path);

}  // namespace problem_package
