#include "solver/system_platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace solver {
namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) { interrupted = 1; }

bool isNoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// Handles 0 and 1, fstat, SIGINT and SIGPIPE.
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

PosixPlatform::PosixPlatform() {
  std::signal(SIGPIPE, SIG_IGN);

  struct sigaction previous {};
  sigaction(SIGINT, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read must return
    sigaction(SIGINT, &action, nullptr);
  }
}

Transfer PosixPlatform::read(std::span<char> into) {
  for (;;) {
    const ssize_t n = ::read(kStdin, into.data(), into.size());
    if (n >= 0) return {static_cast<std::size_t>(n), 0, false};
    if (errno != EINTR) return {0, errno, false};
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

bool PosixPlatform::outputIsCharacterDevice() {
  struct stat info {};
  return ::fstat(kStdout, &info) == 0 && S_ISCHR(info.st_mode);
}

bool PosixPlatform::interruptPending() { return interrupted != 0; }

void PosixPlatform::exitProcess(int status) { std::exit(status); }

}  // namespace

Platform& systemPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace solver
