#include "solver/windows_errors.h"

namespace solver {
namespace {

// System error numbers, as the Windows headers define them (named apart from
// the run-time error codes of the same meaning).
constexpr std::uint32_t kErrorWriteProtect = 19;     // ERROR_WRITE_PROTECT, critical error 0
constexpr std::uint32_t kErrorGeneralFailure = 31;   // ERROR_GEN_FAILURE, critical error 12
constexpr std::uint32_t kErrorHandleDiskFull = 39;   // ERROR_HANDLE_DISK_FULL
constexpr std::uint32_t kErrorBrokenPipe = 109;      // ERROR_BROKEN_PIPE
constexpr std::uint32_t kErrorDiskFull = 112;        // ERROR_DISK_FULL

constexpr std::uint16_t kCriticalErrorBase = 150;

// Console control events, as the Windows headers define them.
constexpr std::uint32_t kCtrlC = 0;      // CTRL_C_EVENT
constexpr std::uint32_t kCtrlBreak = 1;  // CTRL_BREAK_EVENT

}  // namespace

std::uint16_t windowsErrorCode(std::uint32_t error) {
  if (error >= kErrorWriteProtect && error <= kErrorGeneralFailure) {
    return static_cast<std::uint16_t>(kCriticalErrorBase + (error - kErrorWriteProtect));
  }
  if (error == 0 || error > 0xFF) return windowsErrorCode(kErrorGeneralFailure);
  return static_cast<std::uint16_t>(error);
}

Transfer windowsReadFailure(std::uint32_t error) {
  if (error == kErrorBrokenPipe) return {};
  return {0, windowsErrorCode(error), false};
}

Transfer windowsWriteFailure(std::size_t done, std::uint32_t error) {
  return {done, windowsErrorCode(error), error == kErrorDiskFull || error == kErrorHandleDiskFull};
}

bool windowsInterruptEvent(std::uint32_t event) { return event == kCtrlC || event == kCtrlBreak; }

}  // namespace solver
