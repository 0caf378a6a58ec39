// Runs a built program as a real process, on exact bytes, and reports
// exactly what it wrote and how it ended.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace e2e {

// Where the programs under test are; on a cross build they run through a
// launcher (an emulator), which the tests do not see.
inline const std::string kSolver = SOLVER_PATH;
inline const std::string kChecker = CHECKER_PATH;
// The checker's front end for another judge: frontEnd("icpc") is checker-icpc.
// A program named in the environment takes a front end's place, so that the
// same tests hold a build of it made as a judge makes it:
// JUDGE_ICPC_VALIDATOR for ICPC (the output validator as a problem package
// builds it), JUDGE_CMS_CHECKER and JUDGE_TESTLIB_CHECKER for CMS and
// testlib (a Polygon package's checker as those judges build it).
inline std::string frontEnd(const std::string& judge) {
  const char* const variable = judge == "icpc"      ? "JUDGE_ICPC_VALIDATOR"
                               : judge == "cms"     ? "JUDGE_CMS_CHECKER"
                               : judge == "testlib" ? "JUDGE_TESTLIB_CHECKER"
                                                    : nullptr;
  const char* const given = variable ? std::getenv(variable) : nullptr;
  if (given && *given) return given;
  return std::string(FRONT_ENDS_DIR) + "/checker-" + judge + PROGRAM_SUFFIX;
}

// Whether the programs are Windows programs (run under Wine).
#ifdef PROGRAMS_FOR_WINDOWS
inline constexpr bool kWindowsPrograms = true;
#else
inline constexpr bool kWindowsPrograms = false;
#endif

// The bytes of a file.
std::string fileContents(const std::string& path);

// A file in the temporary folder, holding the given bytes; removed when the
// object goes. Its name ends in `suffix`.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes, const std::string& suffix = "");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  std::string contents() const { return fileContents(path_); }

 private:
  std::string path_;
};

// Where the child's standard output goes.
enum class Output {
  kPipe,        // captured through a pipe
  kDevFull,     // /dev/full: every write fails with ENOSPC
  kDevNull,     // /dev/null: a character device that takes everything
  kClosed,      // handle 1 is not open
  kNoReader,    // a pipe whose read end is already closed
  kGiven,       // Launch::stdoutFd, e.g. a terminal
  kFullFileSystem,  // a regular file on a file system with no space left
};

// The exit status of a child that could not get a file system of its own
// for Output::kFullFileSystem (no mount namespace allowed here).
inline constexpr int kNoPrivateFileSystem = 125;

// A pseudo-terminal in raw mode, so that bytes pass unchanged both ways. A
// program gets the terminal side as a standard handle; the test reads and
// writes the other side.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int programSide() const { return programSide_; }
  int testSide() const { return testSide_; }
  // Bytes written to the terminal that no program has read yet.
  int unread() const;
  // What the program has written, until `wanted` is among it or the time is up.
  std::string readUntil(const std::string& wanted, int timeoutSeconds = 20);
  // What has been written to the terminal and not yet read, without waiting.
  std::string readAvailable();

 private:
  int testSide_ = -1;
  int programSide_ = -1;
};

// Launch::stdinFd for a child whose handle 0 is not open.
inline constexpr int kClosedInput = -2;

struct Launch {
  std::string program;
  std::vector<std::string> args;
  int stdinFd = -1;  // inherited as standard input; -1: /dev/null; kClosedInput: none open
  Output output = Output::kPipe;
  bool ignoreInterrupt = false;  // start the child with SIGINT ignored
  int stdoutFd = -1;             // with Output::kGiven
  long fileSizeLimit = -1;       // RLIMIT_FSIZE in bytes for the child; -1: unchanged
  bool captureErrors = false;    // collect standard error into Ended::errors
  int stderrFd = -1;             // inherited as standard error instead (e.g. /dev/full); -1: none
};

struct Ended {
  std::string output;  // what it wrote to a kPipe output
  std::string errors;  // what it wrote on standard error, with Launch::captureErrors
  int status = -1;     // exit status, or -1 when a signal ended it
  int signal = 0;      // the signal that ended it, if any
};

// A started child. SIGINT and SIGPIPE start at their default actions (unless
// ignoreInterrupt), whatever the test process has.
class Child {
 public:
  // Starts launch.program, through the launcher of a cross build if there is
  // one; the launcher ends by exec'ing the program, so pid() is the program's.
  explicit Child(const Launch& launch);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // Collects the output to its end and waits for the exit; a child still
  // running after timeoutSeconds is killed and the test fails.
  Ended wait(int timeoutSeconds = 20);

 private:
  pid_t pid_ = -1;
  int outputFd_ = -1;
  int errorFd_ = -1;        // a launcher's standard error, or the program's
  bool captureErrors_ = false;
  std::string mountPoint_;  // with Output::kFullFileSystem
};

// Runs program with input on standard input (from a regular file).
Ended run(const std::string& program, const std::string& input, const std::vector<std::string>& args = {},
          Output output = Output::kPipe);

}  // namespace e2e
