// The solver's own code run in-process over a test's bytes, so that the
// linter's answer is the solver's by construction.
#pragma once

#include "solver/run_to_end.h"
#include "testlint/byte_source.h"

namespace testlint {

// The answer line, or the run-time error report, and the exit status the
// solver program would end with; a listener is told of every step.
solver::RunResult runSolver(ByteSource& input, solver::SolveListener* listener = nullptr);

}  // namespace testlint
