// The platform of the system the solver is built for, one implementation per
// system in its own file (platform_posix.cc, platform_windows.cc).
#pragma once

#include "solver/platform.h"

namespace solver {

// Prepares the process on first call and returns its platform. On POSIX a
// closed pipe turns into a failed write (EPIPE) instead of a kill, and SIGINT
// raises a flag that interruptPending reports, unless SIGINT was already
// ignored when the program started. On Windows critical-error dialogs are
// switched off, and Ctrl-C and Ctrl-Break raise that flag and cancel a read
// that is blocked.
Platform& systemPlatform();

}  // namespace solver
