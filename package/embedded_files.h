// Files of the project that a problem package carries: the sources its
// validators are built from, the submissions and the statement.
#pragma once

#include <string_view>
#include <vector>

namespace package {

struct EmbeddedFile {
  std::string_view path;   // under the project's root
  std::string_view group;  // "output_validator" or "input_validator": a validator's source; else empty
  std::string_view bytes;
};

const std::vector<EmbeddedFile>& embeddedFiles();

}  // namespace package
