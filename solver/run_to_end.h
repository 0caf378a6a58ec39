// A whole solver run inside a process that goes on afterwards (tests, fuzz
// targets, the linter): the platform's exitProcess throws RunEnded instead
// of ending the process, and runToEnd catches it with the run's output.
#pragma once

#include <string>

#include "solver/root_check.h"

namespace solver {

// Thrown by the exitProcess of a platform that must not end the process.
struct RunEnded {
  int status;
};

// What a whole run wrote, and the exit status it ended with.
struct RunResult {
  std::string output;
  int status = 0;
  bool operator==(const RunResult&) const = default;
};

// Runs solve over `platform` to its end, telling `listener` if there is one
// (through its own type: see solveWith). The platform's exitProcess throws
// RunEnded, and its `output` holds what the run stored.
template <typename PlatformWithOutput, typename Listener = SolveListener>
RunResult runToEnd(PlatformWithOutput& platform, Listener* listener = nullptr) {
  try {
    solveWith(platform, listener);
  } catch (const RunEnded& end) {
    return {platform.output, end.status};
  }
}

}  // namespace solver
