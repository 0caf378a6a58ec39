/*
 * Scans standard input once and turns the result into a verdict, keeping trouble in reading or
 * reporting apart from an invalid test.
 */
#include "testlint/validation.h"

#include <cstring>
#include <string>

#include "testlint/scan.h"
#include "testlint/test_file.h"

namespace testlint {

Validation validateStandardInput(const char* program, std::FILE* findings, const Allowed& allowed) {
  // Must precede the first write, or a closed pipe could end the program by signal before it
  // returns kTrouble.
  prepareReport();
  std::string why;
  const File file = openTest("-", why);
  if (!file) {
    std::fprintf(findings, "standard input: cannot be read: %s\n", why.c_str());
    return Validation::kTrouble;
  }
  FileSource input(file.get());
  const ScanResult result = scan(input);
  // A partly read test gets no verdict, whatever was found in it.
  if (result.readError != 0) {
    std::fprintf(findings, "standard input: cannot be read: %s\n", std::strerror(result.readError));
    return Validation::kTrouble;
  }
  report(findings, "standard input", result, false, allowed);
  // A report that is lost says nothing about the test.
  if (!reportWritten(findings)) {
    std::fprintf(stderr, "%s: cannot write the report\n", program);
    return Validation::kTrouble;
  }
  return isAcceptable(result, allowed) ? Validation::kValid : Validation::kInvalid;
}

}  // namespace testlint
