// The solver's whole run with one injected fault: a failed read, a user
// interrupt, a device that stores fewer bytes than asked, or a failed write.
// The fuzz input chooses the fault, its place, the read sizes and whether
// output is a character device; the rest of it is the solver's input. Each
// run is held against the same input's run without a fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/solver_harness.h"

namespace {

enum class Fault { kNone, kRead, kInterrupt, kRoom, kWrite, kMaxValue = kWrite };

// An error number as the system gives them, below the codes the solver
// raises itself (101 and 106), so that the two are never confused.
int errorNumber(FuzzedDataProvider& provider) { return provider.ConsumeIntegralInRange(1, 100); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  solver::FakePlatform platform;
  platform.recordWrites = false;
  const auto fault = provider.ConsumeEnum<Fault>();
  const std::size_t at = provider.ConsumeIntegralInRange<std::size_t>(0, 300);
  const int error = errorNumber(provider);
  const bool noSpace = provider.ConsumeBool();
  platform.characterDevice = provider.ConsumeBool();
  const std::size_t reads = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
  for (std::size_t i = 0; i < reads; ++i) platform.chunks.push_back(provider.ConsumeIntegralInRange<std::size_t>(1, 300));
  platform.input = provider.ConsumeRemainingBytesAsString();

  const fuzz::Run clean = fuzz::runSolver(platform.input);
  switch (fault) {
    case Fault::kNone:
      break;
    case Fault::kRead:
      platform.readFault = solver::FakeFault{at, error, noSpace};
      break;
    case Fault::kInterrupt:
      platform.interruptAt = at;
      break;
    case Fault::kRoom:
      platform.outputRoom = at;
      break;
    case Fault::kWrite:
      platform.writeFault = solver::FakeFault{at, error, noSpace};
      break;
  }
  const fuzz::Run run = solver::runToEnd(platform);

  switch (fault) {
    case Fault::kNone:
      if (run != clean) fuzz::differ("no fault", run, clean);
      break;

    case Fault::kRead:
      // A fault past the end of the input is never met. One that is met
      // stops the run at that line with the read's code, or with 106 when it
      // cuts a token short into something that is not a number.
      if (at > platform.input.size() && run != clean) fuzz::differ("read fault never met", run, clean);
      if (run != clean) {
        if (run.status != error && run.status != 106) fuzz::differ("read fault: status", run, clean);
        if (!fuzz::isInputErrorReport(run.output, run.status)) fuzz::differ("read fault: report", run, clean);
      }
      break;

    case Fault::kInterrupt:
      // Reads come before any write, so an interrupted run writes nothing.
      if (at > platform.input.size() && run != clean) fuzz::differ("interrupt never met", run, clean);
      if (run != clean && run != fuzz::Run{"", 255}) fuzz::differ("interrupt", run, clean);
      break;

    case Fault::kRoom:
    case Fault::kWrite: {
      // Whatever fits is stored and the rest is lost: the bytes are always
      // the start of the clean run's. Losing part of an answer is an error,
      // except on a character device that stores less without complaint.
      fuzz::Run want{clean.output.substr(0, at), clean.status};
      if (clean.output.size() > at && clean.status == 0) {
        if (fault == Fault::kRoom) {
          want.status = platform.characterDevice ? 0 : 101;
        } else {
          want.status = noSpace && !platform.characterDevice ? 101 : error;
        }
      }
      if (run != want) fuzz::differ("output fault", run, want);
      break;
    }
  }
  return 0;
}
