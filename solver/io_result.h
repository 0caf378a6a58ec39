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

  bool failed() const { return code != 0; }

  // Stores code unless an earlier failure is stored already: first error wins.
  void fail(std::uint16_t newCode) {
    if (code == 0) code = newCode;
  }
};

}  // namespace solver
