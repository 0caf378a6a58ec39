#include "problem_package/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// A descriptor, closed when it goes.
struct Descriptor {
  int fd;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// The process group of the run under way, for the handler below.
volatile sig_atomic_t runningGroup = 0;

// A signal that ends the tool ends the run's group first: the group is not
// the terminal's, so an interrupt would not reach it.
extern "C" void killGroupAndEnd(int signal) {
  const pid_t group = runningGroup;
  if (group > 0) ::kill(-group, SIGKILL);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// While it lives, the ending signals that the tool does not ignore kill the
// group first; then their handlers are as they were.
class GroupGuard {
 public:
  explicit GroupGuard(pid_t group) {
    runningGroup = group;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = killGroupAndEnd;
      ::sigemptyset(&action.sa_mask);
      ::sigaction(kEndingSignals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
  ~GroupGuard() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &old_[i], nullptr);
    runningGroup = 0;
  }
  GroupGuard(const GroupGuard&) = delete;
  GroupGuard& operator=(const GroupGuard&) = delete;

 private:
  struct sigaction old_[std::size(kEndingSignals)] {};
};

// While it lives, a child's end leaves its status to be waited for, even
// when the tool was started with SIGCHLD ignored (which has the system reap
// children unseen): at the default; then as it was. Made before the child,
// which may end at once, and which starts with the default too.
class ChildStatusKept {
 public:
  ChildStatusKept() {
    ::sigaction(SIGCHLD, nullptr, &old_);
    if (old_.sa_handler == SIG_IGN || (old_.sa_flags & SA_NOCLDWAIT) != 0) {
      struct sigaction keep {};
      keep.sa_handler = SIG_DFL;
      ::sigemptyset(&keep.sa_mask);
      changed_ = ::sigaction(SIGCHLD, &keep, nullptr) == 0;
    }
  }
  ~ChildStatusKept() {
    if (changed_) ::sigaction(SIGCHLD, &old_, nullptr);
  }
  ChildStatusKept(const ChildStatusKept&) = delete;
  ChildStatusKept& operator=(const ChildStatusKept&) = delete;

 private:
  struct sigaction old_ {};
  bool changed_ = false;
};

void setLimit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit l = {soft, hard};
  ::setrlimit(resource, &l);
}

// The child's side: a group of its own, the streams, the folder, the
// limits, no other file of the tool's, then the program. When any of it
// fails, the error number goes to the tool through `report`, which the
// program's start closes.
[[noreturn]] void becomeRun(char* const* argv, const Streams& s, const fs::path& folder, const RunLimits& limits,
                            pid_t tool, int report) {
  const auto fail = [&report] {
    const int error = errno;
    [[maybe_unused]] const ssize_t told = ::write(report, &error, sizeof error);
    ::_exit(127);
  };
  // Above the standard streams, whatever the tool had open there.
  report = ::fcntl(report, F_DUPFD_CLOEXEC, 3);
  if (report < 0) ::_exit(127);
  ::setpgid(0, 0);
  // Killed with the tool, should it die without its handlers.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != tool) ::_exit(127);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // As a judge runs it: with the signals this tool ignores at their defaults.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
  // Open where the lowest free numbers are (one of the standard streams'
  // when the tool has it closed): the copies below are the streams, and
  // the rest is closed.
  const int in = ::open(s.in.c_str(), O_RDONLY);
  const int out = ::open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = s.err == s.out ? out : ::open(s.err.c_str(), O_WRONLY);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) fail();
  if (::chdir(folder.c_str()) != 0) fail();
  if (limits.seconds > 0) {
    // The system stops it a second after the limit, however it spends it.
    const auto seconds = static_cast<rlim_t>(std::ceil(limits.seconds)) + 1;
    setLimit(RLIMIT_CPU, seconds, seconds + 1);
  }
  if (limits.addressSpace > 0) setLimit(RLIMIT_AS, limits.addressSpace, limits.addressSpace);
  if (limits.fileSize > 0) setLimit(RLIMIT_FSIZE, limits.fileSize, limits.fileSize);
  setLimit(RLIMIT_CORE, 0, 0);
  if (report > 3) ::close_range(3, static_cast<unsigned>(report) - 1, 0);
  ::close_range(static_cast<unsigned>(report) + 1, ~0U, 0);
  ::execvp(argv[0], argv);
  fail();
  ::_exit(127);
}

// Kills every process left in the group and reaps each: the tool is their
// subreaper, so that those whose parent died are its children too.
void endGroup(pid_t group) {
  ::kill(-group, SIGKILL);
  while (::waitpid(-group, nullptr, 0) > 0 || errno == EINTR) {
  }
}

double processorSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The time from now to `deadline`, or nothing once it has come.
std::optional<timespec> timeLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return std::nullopt;
  return timespec{static_cast<time_t>(left.count() / 1'000'000'000), static_cast<long>(left.count() % 1'000'000'000)};
}

}  // namespace

bool overTime(const RunOutcome& run, const RunLimits& limits) {
  return limits.seconds > 0 && (run.stalled || run.seconds > limits.seconds || run.signal == SIGXCPU);
}

RunOutcome ProcessRunner::run(const std::vector<std::string>& argv, const Streams& streams, const fs::path& folder,
                              const RunLimits& limits) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t tool = ::getpid();
  const ChildStatusKept kept;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {.startError = errno};
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {.startError = error};
  }
  if (pid == 0) becomeRun(args.data(), streams, folder, limits, tool, report[1]);
  ::setpgid(pid, pid);  // the child does it too: whichever runs first
  const GroupGuard guard(pid);
  ::close(report[1]);
  int startError = 0;
  ssize_t told;
  while ((told = ::read(report[0], &startError, sizeof startError)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (told > 0) {
    endGroup(pid);
    return {.startError = startError};
  }
  // The process's own descriptor is readable once it has ended: the wait
  // sleeps on it until then or until the stop, whichever comes first. The
  // process is this one's unreaped child, so its number is not reused.
  const Descriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (ended.fd < 0) {
    const int error = errno;
    endGroup(pid);
    return {.startError = error};
  }
  const bool timed = limits.seconds > 0;
  const auto wall =
      std::chrono::duration<double>(!timed ? 0 : limits.wallSeconds > 0 ? limits.wallSeconds : 2 * limits.seconds + 1);
  const auto stop =
      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wall);
  int raw = 0;
  rusage usage{};
  bool stalled = false;
  for (;;) {
    const pid_t done = ::wait4(pid, &raw, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      endGroup(pid);
      return {};
    }
    const std::optional<timespec> left = timed ? timeLeft(stop) : timespec{};
    if (!left) {
      // Stopped: killed, then reaped for the time it used.
      stalled = true;
      ::kill(pid, SIGKILL);
      while (::wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
      }
      break;
    }
    // An interrupt (a signal whose handler returns) only starts the wait
    // again, for the time still left.
    pollfd look = {ended.fd, POLLIN, 0};
    if (::ppoll(&look, 1, timed ? &*left : nullptr, nullptr) < 0 && errno != EINTR) {
      endGroup(pid);
      return {};
    }
  }
  endGroup(pid);
  if (stalled) return {.status = -1, .signal = SIGKILL, .seconds = processorSeconds(usage), .stalled = true};
  return {.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
          .signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0,
          .seconds = processorSeconds(usage)};
}

}  // namespace problem_package
