// Runs a built program as a real process, on exact bytes, and reports
// exactly what it wrote and how it ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// A file in the temporary folder, holding the given bytes; removed when the
// object goes.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  std::string contents() const;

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
};

struct Launch {
  std::string program;
  std::vector<std::string> args;
  int stdinFd = -1;  // inherited as standard input; -1: /dev/null
  Output output = Output::kPipe;
  bool ignoreInterrupt = false;  // start the child with SIGINT ignored
};

struct Ended {
  std::string output;  // what it wrote to a kPipe output
  int status = -1;     // exit status, or -1 when a signal ended it
  int signal = 0;      // the signal that ended it, if any
};

// A started child. SIGINT and SIGPIPE start at their default actions (unless
// ignoreInterrupt), whatever the test process has.
class Child {
 public:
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
};

// Runs program with input on standard input (from a regular file).
Ended run(const std::string& program, const std::string& input, const std::vector<std::string>& args = {},
          Output output = Output::kPipe);

}  // namespace e2e
