#include "testlint/solver_run.h"

#include "solver/platform.h"

namespace testlint {
namespace {

// The solver's platform over a byte source: standard output is a string,
// not a character device, and no one interrupts the run.
class SourcePlatform final : public solver::Platform {
 public:
  explicit SourcePlatform(ByteSource& input) : input_(input) {}

  solver::Transfer read(std::span<char> into) override {
    const std::size_t n = input_.read(into.data(), into.size());
    if (n == 0 && input_.error() != 0) return {0, input_.error(), false};
    return {n, 0, false};
  }

  solver::Transfer write(std::span<const char> bytes) override {
    output.append(bytes.data(), bytes.size());
    return {bytes.size(), 0, false};
  }

  bool outputIsCharacterDevice() override { return false; }
  bool interruptPending() override { return false; }

  std::string output;

 private:
  void exitProcess(int status) override { throw solver::RunEnded{status}; }

  ByteSource& input_;
};

}  // namespace

solver::RunResult runSolver(ByteSource& input, solver::SolveListener* listener) {
  SourcePlatform platform(input);
  return solver::runToEnd(platform, listener);
}

}  // namespace testlint
