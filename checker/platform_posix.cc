#include "checker/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace checker {

std::vector<std::string> programArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::FILE* openForReading(const char* path) {
  // Non-blocking, so that a named pipe without a writer opens at once, and
  // without becoming the controlling terminal. What was opened is judged by
  // the descriptor, not by the name, which may have changed in between.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  const bool readable = ::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode));
  // Reads wait for a pipe's writer once it is open; with none it reads as empty.
  const int flags = readable ? ::fcntl(fd, F_GETFL) : -1;
  std::FILE* file = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!file) ::close(fd);
  return file;
}

std::FILE* standardInput() {
  struct stat info {};
  if (::fstat(0, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) return nullptr;
  return stdin;
}

std::FILE* createForWriting(const char* path) {
  // No O_TRUNC before the descriptor is judged: a FIFO or a device at the
  // name is refused without being written or waited on. A symbolic link at
  // the name is refused too, not written through: whoever could plant it
  // would choose the file the message lands in.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  std::FILE* file = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
                            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && ::ftruncate(fd, 0) == 0
                        ? ::fdopen(fd, "wb")
                        : nullptr;
  if (!file) ::close(fd);
  return file;
}

bool sameFile(std::FILE* a, std::FILE* b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(::fileno(a), &first) == 0 && ::fstat(::fileno(b), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A reader that has gone, or a file-size limit, makes the write fail with
// an error the program sees, instead of ending it by a signal.
void prepareReport(std::FILE*) {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace checker
