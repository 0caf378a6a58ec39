#include "solver/system_platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

namespace solver {
namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) { interrupted = 1; }

// A full disk, a quota, or a file-size limit: the file stores no more.
bool isNoSpace(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Handles 0 and 1, fstat, SIGINT, SIGPIPE and SIGXFSZ.
//
// When standard input can keep a read waiting (a pipe, a terminal), SIGINT
// is blocked except while the solver waits for input, so that an interrupt
// can only arrive there: one that comes between the caller's check and the
// wait is held until the wait begins, which then returns at once instead of
// blocking. A wait that finds input ready as well takes no signal, so each
// such read asks afterwards whether one is held. A regular file never keeps
// a read waiting, so there SIGINT is never blocked, and no wait and no
// question come with a read.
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

  // Whether an interrupt has come while SIGINT was blocked.
  static bool interruptHeld();

  // Whether a read may wait (standard input is not a regular file).
  bool mayWait_ = true;
  // Whether SIGINT is blocked outside the wait (it is ignored otherwise, or
  // standard input never keeps a read waiting).
  bool holdsInterrupt_ = false;
  // The signal mask while waiting for input: SIGINT let through.
  sigset_t waiting_;
};

PosixPlatform::PosixPlatform() {
  // A closed pipe and a file-size limit fail the write instead of ending
  // the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  struct stat input {};
  mayWait_ = ::fstat(kStdin, &input) != 0 || !S_ISREG(input.st_mode);
  sigprocmask(SIG_SETMASK, nullptr, &waiting_);
  sigdelset(&waiting_, SIGINT);
  struct sigaction previous {};
  sigaction(SIGINT, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked wait must return
    sigaction(SIGINT, &action, nullptr);
    if (mayWait_) {
      sigset_t interrupt;
      sigemptyset(&interrupt);
      sigaddset(&interrupt, SIGINT);
      sigprocmask(SIG_BLOCK, &interrupt, nullptr);
      holdsInterrupt_ = true;
    }
  }
}

Transfer PosixPlatform::read(std::span<char> into) {
  for (;;) {
    // Waits until input is ready, with SIGINT let through for the wait
    // alone. An error of the wait itself (a closed handle) is left for the
    // read to report.
    if (mayWait_) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(kStdin, &ready);
      if (::pselect(kStdin + 1, &ready, nullptr, nullptr, nullptr, &waiting_) < 0 && errno == EINTR) {
        if (interrupted) return {};
        continue;
      }
    }
    const ssize_t n = ::read(kStdin, into.data(), into.size());
    const int error = n < 0 ? errno : 0;
    // A wait that finds input ready returns without taking a pending
    // signal, so an interrupt that came before the wait (or during the
    // read) is still held: it wins over whatever was read.
    if (holdsInterrupt_ && interruptHeld()) {
      interrupted = 1;
      return {};
    }
    if (n >= 0) return {static_cast<std::size_t>(n), 0, false};
    if (error != EINTR) return {0, error, false};
    if (interrupted) return {};
  }
}

Transfer PosixPlatform::write(std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(kStdout, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      return {done, error, isNoSpace(error)};
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return {done, 0, false};
}

bool PosixPlatform::interruptHeld() {
  sigset_t held;
  return ::sigpending(&held) == 0 && sigismember(&held, SIGINT) == 1;
}

bool PosixPlatform::outputIsCharacterDevice() {
  struct stat info {};
  return ::fstat(kStdout, &info) == 0 && S_ISCHR(info.st_mode);
}

// An interrupt that comes while SIGINT is blocked is found by the read that
// follows it, through the wait or after it.
bool PosixPlatform::interruptPending() { return interrupted != 0; }

void PosixPlatform::exitProcess(int status) { std::exit(status); }

}  // namespace

Platform& systemPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace solver
