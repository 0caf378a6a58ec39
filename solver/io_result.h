// The text layer's sticky error code.
//
// The first failing read or write stores its code here; from then on every
// text operation does nothing, until checkIo reports the code and ends the run.
#pragma once

#include <cstdint>

namespace solver {

// Codes the text layer itself raises. Any other non-zero code is the
// operating system's error number from a failed read or write.
inline constexpr std::uint16_t kDiskFull = 101;
inline constexpr std::uint16_t kInvalidNumber = 106;

struct IoResult {
  std::uint16_t code = 0;
  // The user interrupted the run during a read: the run stops at the next
  // check, with exit status 255 and no report.
  bool interrupted = false;

  // Whether the run is to stop: every text operation then does nothing.
  bool failed() const { return code != 0 || interrupted; }

  // Stores code unless the run is already to stop: first error wins.
  void fail(std::uint16_t newCode) {
    if (!failed()) code = newCode;
  }

  // Records the user's interrupt, unless the run is already to stop.
  void interrupt() {
    if (!failed()) interrupted = true;
  }

  // The one exception to "first error wins": a token cut short by a failed
  // read is still converted, and when what was read is no number, 106
  // replaces the read's code.
  void failWithInvalidNumberOverRead() { code = kInvalidNumber; }
};

}  // namespace solver
