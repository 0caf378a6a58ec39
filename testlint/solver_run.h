// The solver's own code run in-process over a test's bytes, so that the
// linter's answer is the solver's by construction.
#pragma once

#include <span>
#include <string>

#include "solver/platform.h"
#include "solver/run_to_end.h"
#include "testlint/byte_source.h"

namespace testlint {

// The solver's platform over a byte source: standard output is a string,
// not a character device, and no one interrupts the run.
class SourcePlatform final : public solver::Platform {
 public:
  explicit SourcePlatform(ByteSource& input) : input_(input) {}

  solver::Transfer read(std::span<char> into) override;
  solver::Transfer write(std::span<const char> bytes) override;
  bool outputIsCharacterDevice() override { return false; }
  bool interruptPending() override { return false; }

  std::string output;

 private:
  void exitProcess(int status) override;

  ByteSource& input_;
};

// The answer line, or the run-time error report, and the exit status the
// solver program would end with; a listener is told of every step, through
// its own type (see solver::solveWith).
template <typename Listener = solver::SolveListener>
solver::RunResult runSolver(ByteSource& input, Listener* listener = nullptr) {
  SourcePlatform platform(input);
  return solver::runToEnd(platform, listener);
}

}  // namespace testlint
