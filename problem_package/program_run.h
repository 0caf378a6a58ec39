// One program run as a judge's sandbox runs it: a process group of its own
// in a given folder, its standard streams files, within limits; what it did
// is a value (`RunOutcome`) that the caller judges.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace problem_package {

// What one process and everything it starts may take, as a judge's sandbox
// sets it; 0 is no limit.
struct RunLimits {
  double seconds = 0;              // processor time
  std::uint64_t addressSpace = 0;  // bytes of address space of each process
  std::uint64_t fileSize = 0;      // bytes any file it writes may grow to
  double wallSeconds = 0;          // with `seconds`, the wall-time stop; 0: twice `seconds`, and a second
};

// Where a run's standard streams go: the files at these paths. The output
// is what the run wrote into `out`, which is made anew.
struct Streams {
  std::filesystem::path in;
  std::filesystem::path out;
  std::filesystem::path err;  // the same path as `out`: the same open file
};

// How a run ended: its outcome.
struct RunOutcome {
  int status = -1;       // the exit status, or -1 when it did not exit
  int signal = 0;        // the signal that ended it, when one did
  double seconds = 0;    // the processor time its first process and those it waited for used
  bool stalled = false;  // stopped at the limit's wall time (the signal is then SIGKILL)
  int startError = 0;    // the error number that kept the program from starting, if one did
};

// Whether a run went over its time limit: in processor time, or stopped
// when it stalled.
bool overTime(const RunOutcome& run, const RunLimits& limits);

// Runs programs; a test puts a fake in its place.
class Runner {
 public:
  virtual ~Runner() = default;
  // Runs argv (argv[0] found on PATH as execvp finds it) with `folder` as
  // its current folder, within the limits, and says how it ended.
  virtual RunOutcome run(const std::vector<std::string>& argv, const Streams& streams,
                         const std::filesystem::path& folder, const RunLimits& limits) = 0;
};

// The system's processes. Each run is a process group of its own with no
// file of the tool's open but its standard streams, no core dump, and the
// signals the tool ignores at their defaults. With a time limit, it may use
// that many seconds of processor time, and is stopped at the wall-time stop
// (a program that waits uses none). The wait ends when
// the program's first process ends or at that stop, never later: it sleeps
// on the process's own descriptor until one or the other. When the first
// process ends, or is stopped, every process of the group is killed and
// reaped (the tool is their subreaper) before the run returns, so none
// outlives it; a signal that ends the tool meanwhile kills the group first.
// Runs are one at a time, so that no run's wall time depends on another's.
class ProcessRunner final : public Runner {
 public:
  RunOutcome run(const std::vector<std::string>& argv, const Streams& streams, const std::filesystem::path& folder,
                 const RunLimits& limits) override;
};

}  // namespace problem_package
