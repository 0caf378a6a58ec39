// checker <input> <output> <solution>: writes "10" or "0" and a comment on
// standard output, and always exits with 0.
#include <cstddef>
#include <cstdio>
#include <span>

#include "checker/checker.h"

int main(int argc, char** argv) {
  const std::span<const char* const> args(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
  checker::check(args.empty() ? args : args.subspan(1), stdout);
  return 0;
}
