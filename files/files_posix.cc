#include "files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {
namespace {

constexpr const char* kNotAFile = "not a regular file or a pipe";

void tell(std::string* why, const char* reason) {
  if (why) *why = reason;
}

// Makes the descriptor, opened without waiting, wait in its reads and
// writes as any other; false when it cannot.
bool waitsAgain(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Takes over a descriptor opened for reading without waiting: a regular file
// or a pipe becomes a stream whose reads wait for a pipe's writer once it is
// open (with none it reads as empty); anything else is closed.
std::FILE* readingStream(int fd, std::string* why) {
  struct stat info {};
  std::FILE* file = nullptr;
  if (::fstat(fd, &info) != 0) {
    tell(why, std::strerror(errno));
  } else if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    tell(why, kNotAFile);
  } else if (!waitsAgain(fd)) {
    tell(why, std::strerror(errno));
  } else if (!(file = ::fdopen(fd, "rb"))) {
    tell(why, std::strerror(errno));
  }
  if (!file) ::close(fd);
  return file;
}

}  // namespace

std::FILE* openForReading(const char* path, std::string* why) {
  // Non-blocking, so that a named pipe without a writer opens at once, and
  // without becoming the controlling terminal.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    tell(why, std::strerror(errno));
    return nullptr;
  }
  return readingStream(fd, why);
}

std::FILE* standardInput(std::string* why) {
  const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    tell(why, std::strerror(errno));
    return nullptr;
  }
  return readingStream(fd, why);
}

std::FILE* createForWriting(const char* path) {
  // No O_TRUNC before the descriptor is judged: a FIFO or a device at the
  // name is refused without being written or waited on. A symbolic link at
  // the name is refused too, not written through: whoever could plant it
  // would choose the file the message lands in.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat info {};
  std::FILE* file = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && waitsAgain(fd) && ::ftruncate(fd, 0) == 0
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

}  // namespace files
