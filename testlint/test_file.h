// Opening a test for the linter's one reading, and the stream of its report.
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

// Makes a write to a reader that has gone fail, as any other failed write,
// instead of ending the program: a lost report then has its own status.
void prepareReport();

// Whether everything written to the stream so far has arrived (not lost to
// a full disk or a reader that has gone).
bool reportWritten(std::FILE* stream = stdout);

}  // namespace testlint
