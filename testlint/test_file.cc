/*
 * Opens the test and tells whether its report got through.
 */
#include "testlint/test_file.h"

#include <csignal>

#include "files/files.h"

namespace testlint {

File openTest(const std::string& name, std::string& why) {
  return File(name == "-" ? files::standardInput(&why) : files::openForReading(name.c_str(), &why));
}

void prepareReport() { std::signal(SIGPIPE, SIG_IGN); }

// ferror also catches a write that failed before this flush.
bool reportWritten(std::FILE* stream) { return std::fflush(stream) == 0 && !std::ferror(stream); }

}  // namespace testlint
