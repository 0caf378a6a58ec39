#include "files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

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

namespace {

// The descriptor a name of the process's own descriptors means
// ("/dev/fd/3"), or -1 for any other name. The number is written as the
// system writes it: digits, no leading zero.
int descriptorNamed(std::string_view path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  std::string_view number;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.substr(0, folder.size()) == folder) number = path.substr(folder.size());
  }
  if (number.empty() || number.size() > 9 || (number.size() > 1 && number[0] == '0')) return -1;
  int fd = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::FILE* standardStreamNamed(const char* path) {
  struct stat out {};
  struct stat err {};
  const bool outOpen = ::fstat(1, &out) == 0;
  const bool errOpen = ::fstat(2, &err) == 0;
  const int fd = descriptorNamed(path);
  if (fd == 1) return outOpen ? stdout : nullptr;
  if (fd == 2) return errOpen ? stderr : nullptr;
  struct stat named {};
  // Another descriptor of the process's is the stream when it is a copy of
  // one; any other name, when it leads to the stream's file.
  const bool found = fd >= 0 ? ::fstat(fd, &named) == 0 : ::stat(path, &named) == 0;
  if (!found) return nullptr;
  if (outOpen && sameInode(named, out)) return stdout;
  if (errOpen && sameInode(named, err)) return stderr;
  return nullptr;
}

bool sameFile(std::FILE* a, std::FILE* b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(::fileno(a), &first) == 0 && ::fstat(::fileno(b), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace files
