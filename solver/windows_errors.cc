#include "solver/windows_errors.h"

namespace solver {
namespace {

// System error numbers, as the Windows headers define them.
constexpr std::uint32_t kWriteProtect = 19;     // ERROR_WRITE_PROTECT, critical error 0
constexpr std::uint32_t kGeneralFailure = 31;   // ERROR_GEN_FAILURE, critical error 12
constexpr std::uint32_t kHandleDiskFull = 39;   // ERROR_HANDLE_DISK_FULL
constexpr std::uint32_t kBrokenPipe = 109;      // ERROR_BROKEN_PIPE
constexpr std::uint32_t kDiskFull = 112;        // ERROR_DISK_FULL

constexpr std::uint16_t kCriticalErrorBase = 150;

// Console control events, as the Windows headers define them.
constexpr std::uint32_t kCtrlC = 0;      // CTRL_C_EVENT
constexpr std::uint32_t kCtrlBreak = 1;  // CTRL_BREAK_EVENT

}  // namespace

std::uint16_t windowsErrorCode(std::uint32_t error) {
  if (error >= kWriteProtect && error <= kGeneralFailure) {
    return static_cast<std::uint16_t>(kCriticalErrorBase + (error - kWriteProtect));
  }
  if (error == 0 || error > 0xFF) return windowsErrorCode(kGeneralFailure);
  return static_cast<std::uint16_t>(error);
}

Transfer windowsReadFailure(std::uint32_t error) {
  if (error == kBrokenPipe) return {};
  return {0, windowsErrorCode(error), false};
}

Transfer windowsWriteFailure(std::size_t done, std::uint32_t error) {
  return {done, windowsErrorCode(error), error == kDiskFull || error == kHandleDiskFull};
}

bool windowsInterruptEvent(std::uint32_t event) { return event == kCtrlC || event == kCtrlBreak; }

}  // namespace solver
