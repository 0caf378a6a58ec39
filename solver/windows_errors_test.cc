#include "solver/windows_errors.h"

#include <gtest/gtest.h>

namespace solver {
namespace {

TEST(WindowsErrors, SystemNumbersBecomeRunTimeErrorCodes) {
  const struct {
    std::uint32_t error;
    std::uint16_t code;
  } cases[] = {
      {5, 5},        // access denied: the system's own number
      {6, 6},        // invalid handle, e.g. a closed standard handle
      {18, 18},      // just below the critical errors
      {19, 150},     // write-protected medium: critical error 0
      {21, 152},     // drive not ready
      {31, 162},     // general failure: critical error 12
      {32, 32},      // sharing violation, just above them
      {112, 112},    // disk full keeps its number (a full disk file becomes 101 in the writer)
      {233, 233},    // pipe being closed: no reader
      {255, 255},
      {256, 162},    // too large for the report's three digits
      {995, 162},    // operation aborted
      {0x20000001, 162},
      {0, 162},      // a failure without a number
  };
  for (const auto& c : cases) EXPECT_EQ(windowsErrorCode(c.error), c.code) << c.error;
}

TEST(WindowsErrors, BrokenPipeOnReadIsTheEndOfInput) {
  const Transfer end = windowsReadFailure(109);
  EXPECT_EQ(end.bytes, 0u);
  EXPECT_EQ(end.error, 0);
  EXPECT_EQ(windowsReadFailure(21).error, 152);
  EXPECT_EQ(windowsReadFailure(995).error, 162);
}

TEST(WindowsErrors, FullDiskIsMarkedOnAFailedWrite) {
  const struct {
    std::uint32_t error;
    int code;
    bool noSpace;
  } cases[] = {{112, 112, true}, {39, 39, true}, {233, 233, false}, {19, 150, false}};
  for (const auto& c : cases) {
    const Transfer t = windowsWriteFailure(3, c.error);
    EXPECT_EQ(t.bytes, 3u) << c.error;
    EXPECT_EQ(t.error, c.code) << c.error;
    EXPECT_EQ(t.noSpace, c.noSpace) << c.error;
  }
}

TEST(WindowsErrors, CtrlCAndCtrlBreakAreTheUsersInterrupt) {
  const struct {
    std::uint32_t event;
    bool interrupt;
  } cases[] = {{0, true}, {1, true}, {2, false}, {5, false}, {6, false}};  // C, Break, close, logoff, shutdown
  for (const auto& c : cases) EXPECT_EQ(windowsInterruptEvent(c.event), c.interrupt) << c.event;
}

}  // namespace
}  // namespace solver
