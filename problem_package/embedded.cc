#include <cstdio>
#include <cstdlib>

#include "problem_package/embedded_files.h"
#include "problem_package/options.h"

namespace problem_package {

std::string embedded(std::string_view path) {
  for (const EmbeddedFile& f : embeddedFiles()) {
    if (f.path == path) return std::string(f.bytes);
  }
  std::fprintf(stderr, "problem-package: %.*s is missing from the program\n", static_cast<int>(path.size()),
               path.data());
  std::exit(kRefused);
}

}  // namespace problem_package
