// How a solver run ends: normally, on a user interrupt, or with a run-time
// error report for the code that checkIo finds stored.
#pragma once

#include <cstdint>

#include "solver/text_writer.h"

namespace solver {

// Where a run-time error was detected, printed in the report as
// four hexadecimal digits, ":" and four more. Each checkIo call site has its
// own fixed location, so reports are the same in every build.
struct ErrorLocation {
  std::uint16_t segment;
  std::uint16_t offset;
};

inline constexpr int kInterruptStatus = 255;

// If the user interrupted the run, ends it as interruptStop does; if an
// error code is stored, ends the run with its report (see
// runtimeErrorStop); otherwise does nothing.
void checkIo(TextWriter& output, ErrorLocation where);

// The normal end: writes out buffered output, ignoring a failure, and exits 0.
[[noreturn]] void finish(TextWriter& output);

// The end after a user interrupt: like finish, but the exit status is 255.
[[noreturn]] void interruptStop(TextWriter& output);

// The abnormal end: writes out buffered output (a failure is ignored), then
// writes "Runtime error CCC at SSSS:OOOO." CR LF byte by byte, past the
// buffer, and exits with status CCC, the low byte of code.
[[noreturn]] void runtimeErrorStop(TextWriter& output, std::uint16_t code, ErrorLocation where);

}  // namespace solver
