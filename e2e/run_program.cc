/*
 * Runs a program as a child process with chosen standard handles, and collects what it writes and
 * how it ends. run() stores the input in a TempFile, passes it to Child as standard input and
 * returns what wait() gathers. Child's constructor prepares descriptors and arguments, forks and
 * execs; wait() then drains the pipes and reaps the process. The two share the pid and pipe
 * descriptors with the destructor, where -1 means already released, so cleanup touches only what
 * is left. Terminal is a separate helper: a raw pseudo-terminal with both sides held open by the
 * test.
 */
#include "e2e/run_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

// A test process started without standard handles (CI may close standard
// input) would hand out 0, 1 or 2 for new pipes and files, and the child's
// redirections would then clash. Points every closed one at /dev/null.
bool openStandardHandles() {
  // Ascending order matters: open returns the lowest free descriptor, so once those below fd are
  // open it must return fd itself. With 0 open and 1 closed, it returns 1.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = ::open("/dev/null", O_RDWR);
      if (opened != fd) throw std::runtime_error("cannot reopen a standard handle");
    }
  }
  return true;
}

// Before main, so that no descriptor the tests open lands on 0, 1 or 2.
[[maybe_unused]] const bool handlesReady = openStandardHandles();

// In the child: makes `to` a copy of `from` that survives exec. dup2 of a
// descriptor onto itself would keep its close-on-exec flag.
void redirect(int from, int to) {
  if (from == to) {
    ::fcntl(to, F_SETFD, 0);
  } else {
    ::dup2(from, to);
  }
}

// In the child: mounts a one-page file system of its own on `dir`, in a
// mount namespace of its own (and, without root, a user namespace), fills
// it, and returns a file on it open for writing; -1 when that cannot be done.
// The maps are formatted before the fork.
struct PrivateMount {
  // Each map reads "inside outside count": for uid 1000 the text is "0 1000 1", making that one
  // user id 0 within the new namespace.
  std::string uidMap;
  std::string gidMap;
};

// Uses a single write because the kernel takes an id map in one call only; a short write therefore
// counts as failure.
bool writeWhole(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  return ok;
}

int fullFileSystem(const std::string& dir, const PrivateMount& maps) {
  // Root can detach the mount namespace directly. Anyone else needs a user namespace that grants
  // the right to mount, and must deny setgroups first, since the kernel otherwise refuses an
  // unprivileged gid_map.
  if (::geteuid() == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return -1;
  } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeWhole("/proc/self/setgroups", "deny") ||
             !writeWhole("/proc/self/uid_map", maps.uidMap) || !writeWhole("/proc/self/gid_map", maps.gidMap)) {
    return -1;
  }
  // Nothing mounted here reaches the test's namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return -1;
  if (::mount("judge-e2e", dir.c_str(), "tmpfs", 0, "size=4k") != 0) return -1;
  const std::string fill = dir + "/fill";
  const int filler = ::open(fill.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (filler < 0) return -1;
  // Writes until the kernel reports no space. With 4096-byte pages, eight blocks of 512 fill the
  // file system and the ninth write fails.
  char block[512] = {};
  while (::write(filler, block, sizeof block) > 0) {
  }
  ::close(filler);
  // An empty file needs no data page, so it can still be created here; it is the program's first
  // write of data that runs out of space.
  const std::string out = dir + "/out";
  return ::open(out.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

TempFile::TempFile(const std::string& bytes, const std::string& suffix) {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkstemps replaces the six X's in place, just before the
  // suffix, so pattern afterwards holds the real path.
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/judge-e2e-XXXXXX" + suffix;
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  path_ = pattern;
  std::size_t done = 0;
  // write may accept only part of the bytes, so the loop continues from where it stopped. Empty
  // input skips it and leaves an empty file.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + path_);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

TempFile::~TempFile() { ::unlink(path_.c_str()); }

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string fileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

Terminal::Terminal() {
  testSide_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (testSide_ < 0 || ::grantpt(testSide_) != 0 || ::unlockpt(testSide_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  programSide_ = ::open(::ptsname(testSide_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (programSide_ < 0) throw std::runtime_error("cannot open the terminal side");
  // Raw mode turns off echo, line buffering and newline translation, so bytes pass unchanged and
  // unread() counts them without waiting for a line end.
  termios mode{};
  ::tcgetattr(programSide_, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(programSide_, TCSANOW, &mode);
}

Terminal::~Terminal() {
  ::close(programSide_);
  ::close(testSide_);
}

int Terminal::unread() const {
  int count = 0;
  return ::ioctl(programSide_, FIONREAD, &count) == 0 ? count : 0;
}

// Searches everything read so far, so a match may span two reads. The result can run past the
// wanted text, or lack it when time runs out; the caller has to check.
std::string Terminal::readUntil(const std::string& wanted, int timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  std::string got;
  while (got.find(wanted) == std::string::npos && Clock::now() < deadline) {
    pollfd p{testSide_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(testSide_, chunk, sizeof chunk);
    if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

std::string Terminal::readAvailable() {
  std::string got;
  pollfd p{testSide_, POLLIN, 0};
  char chunk[4096];
  ssize_t n = 0;
  // The zero-timeout poll comes before each read because the descriptor is blocking: reading with
  // nothing pending would hang.
  while (::poll(&p, 1, 0) > 0 && (n = ::read(testSide_, chunk, sizeof chunk)) > 0) {
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

Child::Child(const Launch& launch) {
  int pipeFds[2] = {-1, -1};
  if (launch.output == Output::kPipe || launch.output == Output::kNoReader) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  int deviceFd = -1;
  if (launch.output == Output::kDevFull) deviceFd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (launch.output == Output::kDevNull) deviceFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // With the read end closed before the fork, no process holds it, so the program's first write
  // raises SIGPIPE, whose default action the child restores.
  if (launch.output == Output::kNoReader) {
    ::close(pipeFds[0]);
    pipeFds[0] = -1;
  }
  const int nullIn = launch.stdinFd < 0 ? ::open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
  PrivateMount maps;
  if (launch.output == Output::kFullFileSystem) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/judge-e2e-mount-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    mountPoint_ = pattern;
    maps.uidMap = "0 " + std::to_string(::getuid()) + " 1";
    maps.gidMap = "0 " + std::to_string(::getgid()) + " 1";
  }

  const std::string launcher = PROGRAM_LAUNCHER;
  int errorFds[2] = {-1, -1};
  captureErrors_ = launch.captureErrors;
  // Without a pipe or a given descriptor, the child simply inherits the test's own standard error.
  if (launch.stderrFd < 0 && (!launcher.empty() || captureErrors_) && ::pipe2(errorFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // With a launcher, that becomes argv[0] and the program its first argument. The pointers borrow
  // from launcher and launch, which must stay alive until exec.
  std::vector<char*> argv;
  if (!launcher.empty()) argv.push_back(const_cast<char*>(launcher.c_str()));
  argv.push_back(const_cast<char*>(launch.program.c_str()));
  for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    if (launch.stdinFd == kClosedInput) {
      ::close(0);
    } else {
      redirect(launch.stdinFd >= 0 ? launch.stdinFd : nullIn, 0);
    }
    switch (launch.output) {
      case Output::kPipe:
      case Output::kNoReader:
        redirect(pipeFds[1], 1);
        break;
      case Output::kDevFull:
      case Output::kDevNull:
        redirect(deviceFd, 1);
        break;
      case Output::kClosed:
        ::close(1);
        break;
      case Output::kGiven:
        redirect(launch.stdoutFd, 1);
        break;
      case Output::kFullFileSystem: {
        const int full = fullFileSystem(mountPoint_, maps);
        // The distinct exit status lets the caller tell that the program never started.
        if (full < 0) ::_exit(kNoPrivateFileSystem);
        redirect(full, 1);
        break;
      }
    }
    // A negative limit means none, while zero is a real limit that stops any growth of a regular
    // file. Limits survive exec, so setting them here binds the program.
    if (launch.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit), static_cast<rlim_t>(launch.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (errorFds[1] >= 0) redirect(errorFds[1], 2);
    if (launch.stderrFd >= 0) redirect(launch.stderrFd, 2);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGINT, launch.ignoreInterrupt ? SIG_IGN : SIG_DFL);
    // A blocked signal stays blocked across exec, so the mask inherited from the test is cleared.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // The parent must drop its write ends: while one stays open, the pipes never report end of file
  // and wait() would read until its deadline.
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  if (errorFds[1] >= 0) ::close(errorFds[1]);
  errorFd_ = errorFds[0];
  if (deviceFd >= 0) ::close(deviceFd);
  if (nullIn >= 0) ::close(nullIn);
  outputFd_ = pipeFds[0];
}

Child::~Child() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (outputFd_ >= 0) ::close(outputFd_);
  if (errorFd_ >= 0) ::close(errorFd_);
  // Its file system went with the child's namespace.
  if (!mountPoint_.empty()) ::rmdir(mountPoint_.c_str());
}

// Drains the pipes before reaping, since a child blocked on a full pipe would never exit. One
// deadline covers both phases.
Ended Child::wait(int timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  Ended ended;
  std::string launcherErrors;
  // Both pipes to their ends: what the program wrote, and what a launcher
  // wrote on standard error.
  struct Stream {
    // A reference to the member itself, so storing -1 after closing ends the loop and keeps the
    // destructor from closing the descriptor again.
    int& fd;
    std::string& into;
  };
  Stream streams[] = {{outputFd_, ended.output}, {errorFd_, launcherErrors}};
  while ((outputFd_ >= 0 || errorFd_ >= 0) && Clock::now() < deadline) {
    // poll skips negative descriptors and gives them zero revents, so a finished or absent stream
    // needs no special case.
    pollfd p[2] = {{outputFd_, POLLIN, 0}, {errorFd_, POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a hang-up may arrive alone, and the read
      // returning 0 is what closes the stream.
      if (p[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(streams[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        streams[i].into.append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(streams[i].fd);
        streams[i].fd = -1;
      }
    }
  }
  // The solver and the checker write nothing on standard error: anything
  // there is the launcher's own word, such as Wine failing to start the
  // program. Where the program's own is wanted, the test judges it all.
  if (captureErrors_) ended.errors = std::move(launcherErrors);
  else if (!launcherErrors.empty()) ADD_FAILURE() << "the launcher failed to run the program: " << launcherErrors;
  int raw = 0;
  // waitpid has no timeout of its own, so it is polled with WNOHANG every 2 ms until the deadline.
  for (;;) {
    const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) break;
    if (Clock::now() >= deadline) {
      ADD_FAILURE() << "child still running after " << timeoutSeconds << " s; killed";
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The process is reaped and its pid may be reused, so the destructor must not signal it.
  pid_ = -1;
  if (WIFEXITED(raw)) ended.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) ended.signal = WTERMSIG(raw);
  return ended;
}

// Standard input is a file rather than a pipe, so nothing has to feed the child while its output
// is being read. The parent's descriptor can close right after the fork because the child has its
// own copy.
Ended run(const std::string& program, const std::string& input, const std::vector<std::string>& args,
          Output output) {
  const TempFile in(input);
  const int fd = ::open(in.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + in.path());
  Child child({program, args, fd, output, false});
  ::close(fd);
  return child.wait();
}

}  // namespace e2e
