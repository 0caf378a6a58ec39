// The solver's own code run in-process over a test's bytes, so that the
// linter's answer is the solver's by construction.
#pragma once

#include <string>

#include "testlint/byte_source.h"

namespace testlint {

struct SolverRun {
  std::string output;  // the answer line, or the run-time error report
  int status = 0;      // the exit status the solver program would end with
};

SolverRun runSolver(ByteSource& input);

}  // namespace testlint
