// One whole solver run over a fake platform, for tests and fuzz targets: the
// bytes written and the exit status.
#pragma once

#include <string>

#include "solver/fake_platform.h"
#include "solver/root_check.h"

namespace solver {

struct FakeRun {
  std::string output;
  int status;
  bool operator==(const FakeRun&) const = default;
};

inline FakeRun runSolve(FakePlatform& platform) {
  try {
    solve(platform);
  } catch (const Exited& e) {
    return {platform.output, e.status};
  }
}

}  // namespace solver
