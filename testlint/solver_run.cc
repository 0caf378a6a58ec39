/*
 * Serves the solver's reads from the byte source and gathers its writes in a string.
 */
#include "testlint/solver_run.h"

namespace testlint {

solver::Transfer SourcePlatform::read(std::span<char> into) {
  const std::size_t n = input_.read(into.data(), into.size());
  if (n == 0 && input_.error() != 0) return {0, input_.error(), false};
  return {n, 0, false};
}

solver::Transfer SourcePlatform::write(std::span<const char> bytes) {
  output.append(bytes.data(), bytes.size());
  return {bytes.size(), 0, false};
}

// Throwing unwinds the solver's run and leaves the linter's process alive.
void SourcePlatform::exitProcess(int status) { throw solver::RunEnded{status}; }

}  // namespace testlint
