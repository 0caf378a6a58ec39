#include "checker/platform.h"

namespace checker {

std::vector<std::string> programArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::FILE* openForReading(const char* path) { return std::fopen(path, "rb"); }

void writeBytesUnchanged(std::FILE*) {}

}  // namespace checker
