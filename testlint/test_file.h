// Opening a test for the linter's one reading.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace testlint {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Opens a test for one reading: a regular file or a pipe, or standard input
// for "-". Opening never waits, not even for a named pipe with no writer
// yet, and what was opened is judged by the open file, not by its name.
// Null, with the reason in `why`, when it cannot.
File openTest(const std::string& name, std::string& why);

}  // namespace testlint
