// How Windows system error numbers become the solver's run-time error codes,
// and which console events are the user's interrupt.
//
// Pure functions over the numbers, so that the rules are tested on every
// system; platform_windows.cc applies them to what ReadFile and WriteFile
// report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver/platform.h"

namespace solver {

// The run-time error code for a failed read or write:
// - 19 to 31, the critical errors 0 to 12 (write-protected medium, unknown
//   unit, drive not ready, ..., general failure), become 150 + n;
// - a code of 256 or more, which the three digits of the report and the exit
//   status cannot hold, becomes 162, general failure, as does 0 (a failure
//   the system gave no number for);
// - every other number is kept.
std::uint16_t windowsErrorCode(std::uint32_t error);

// What a ReadFile that failed with `error` delivers: a broken pipe is the
// end of the input (the writer closed its end), not an error.
Transfer windowsReadFailure(std::uint32_t error);

// What a WriteFile that stored `done` bytes and then failed with `error`
// delivers; a full disk is marked as such.
Transfer windowsWriteFailure(std::size_t done, std::uint32_t error);

// Whether a console control event is the user's interrupt: Ctrl-C and
// Ctrl-Break are; closing the console, logging off and shutting down are
// left to the system.
bool windowsInterruptEvent(std::uint32_t event);

}  // namespace solver
