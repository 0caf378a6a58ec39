#include "testlint/test_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace testlint {

File openTest(const std::string& name, std::string& why) {
  const int fd = name == "-" ? ::dup(0) : ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
    why = "not a regular file or a pipe";
  } else if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    why = std::strerror(errno);
  } else if (std::FILE* file = ::fdopen(fd, "rb")) {
    return File(file);
  } else {
    why = std::strerror(errno);
  }
  ::close(fd);
  return nullptr;
}

void prepareReport() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace testlint
