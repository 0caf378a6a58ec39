// The solver's only door to the operating system.
//
// Everything the solver needs from the system is here: reading standard
// input, writing standard output, asking whether standard output is a
// character device, asking whether the user has interrupted the run, and
// ending the process. One implementation per operating system lives in its
// own file (platform_posix.cc, platform_windows.cc); tests put a fake in
// its place.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <span>

namespace solver {

// What one read or write did.
struct Transfer {
  std::size_t bytes = 0;  // bytes moved; a read of 0 bytes without an error is the end of input
  int error = 0;          // the system's error number, 0 when nothing failed
  bool noSpace = false;   // with an error: the medium is full
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Reads up to into.size() bytes of standard input. A call made after the
  // user's interrupt, or interrupted by it, returns at once (often with 0
  // bytes), whenever the interrupt came; any other interrupted call is
  // retried here.
  virtual Transfer read(std::span<char> into) = 0;

  // Writes the bytes to standard output. Either all of them are stored, or
  // the call stops early: with the error that stopped it, or without one
  // when the device takes no more.
  virtual Transfer write(std::span<const char> bytes) = 0;

  // Whether standard output is a character device (a terminal, a null or
  // full device). False when the system cannot tell, e.g. for a closed handle.
  virtual bool outputIsCharacterDevice() = 0;

  // Whether the user has asked the run to stop (Ctrl-C).
  virtual bool interruptPending() = 0;

  // Ends the process with the given exit status.
  [[noreturn]] void exit(int status) {
    exitProcess(status);
    std::abort();  // an exitProcess that returns breaks its contract
  }

 private:
  // Ends the process; never returns (a fake may throw instead).
  virtual void exitProcess(int status) = 0;
};

}  // namespace solver
