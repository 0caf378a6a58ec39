#include "checker/platform.h"

#include <csignal>

namespace checker {

std::vector<std::string> programArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// A reader that has gone, or a file-size limit, makes the write fail with
// an error the program sees, instead of ending it by a signal.
void prepareReport(std::FILE*) {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace checker
