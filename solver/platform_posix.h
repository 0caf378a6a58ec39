// The solver's platform on POSIX systems: handles 0 and 1, fstat, SIGINT.
#pragma once

#include "solver/platform.h"

namespace solver {

// Constructing it prepares the process's signals: SIGPIPE is ignored, so a
// closed pipe turns into a failed write (EPIPE) instead of a kill, and SIGINT
// raises a flag that interruptPending reports, unless SIGINT was already
// ignored when the program started. Make only one.
class PosixPlatform final : public Platform {
 public:
  PosixPlatform();
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  Transfer read(std::span<char> into) override;
  Transfer write(std::span<const char> bytes) override;
  bool outputIsCharacterDevice() override;
  bool interruptPending() override;

 private:
  void exitProcess(int status) override;
};

}  // namespace solver
