/*
 * Ends a run according to the I/O result stored so far. checkIo returns only if neither an
 * interrupt nor an error is stored; the functions that end the run close the output first, so
 * buffered text precedes any report, then exit through the platform.
 */
#include "solver/run_end.h"

#include <cstddef>

namespace solver {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends v as four uppercase hexadecimal digits.
char* putHex4(char* at, std::uint16_t v) {
  for (int shift = 12; shift >= 0; shift -= 4) *at++ = kHexDigits[(v >> shift) & 0xF];
  return at;
}

}  // namespace

void checkIo(TextWriter& output, ErrorLocation where) {
  const IoResult& result = output.ioResult();
  // Tested first: an interrupted run exits with 255 and no report, even if an error code is stored
  // too.
  if (result.interrupted) interruptStop(output);
  if (result.failed()) runtimeErrorStop(output, result.code, where);
}

void finish(TextWriter& output) {
  output.close();
  output.platform().exit(0);
}

void interruptStop(TextWriter& output) {
  output.close();
  output.platform().exit(kInterruptStatus);
}

void runtimeErrorStop(TextWriter& output, std::uint16_t code, ErrorLocation where) {
  const std::uint8_t status = static_cast<std::uint8_t>(code & 0xFF);
  output.close();

  char report[] = "Runtime error CCC at SSSS:OOOO.\r\n";
  // sizeof counts the closing NUL, so the - 1 lands on the first C; status 5 gives 005.
  char* at = report + sizeof "Runtime error " - 1;
  *at++ = static_cast<char>('0' + status / 100);
  *at++ = static_cast<char>('0' + status / 10 % 10);
  *at++ = static_cast<char>('0' + status % 10);
  at += sizeof " at " - 1;
  at = putHex4(at, where.segment);
  ++at;  // ':'
  putHex4(at, where.offset);

  Platform& platform = output.platform();
  for (std::size_t i = 0; i + 1 < sizeof report; ++i) {
    // Failures are ignored here: there is nowhere left to report them.
    static_cast<void>(platform.write({&report[i], 1}));
  }
  platform.exit(status);
}

}  // namespace solver
