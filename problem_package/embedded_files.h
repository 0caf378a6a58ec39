// Files of the project that a problem package carries: its validators, each
// as one source, the submissions and the statement.
#pragma once

#include <string_view>
#include <vector>

namespace problem_package {

struct EmbeddedFile {
  std::string_view path;  // under the project's root, or the build's (single/...)
  std::string_view bytes;
};

const std::vector<EmbeddedFile>& embeddedFiles();

}  // namespace problem_package
