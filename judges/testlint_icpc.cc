// testlint-icpc [--allow KIND]... < test: the input validator of an ICPC
// problem package. Reads one test on standard input, once, through the
// solver's own reader; exit status 42 when the test has no warning (and the
// solver answers), 43 otherwise, with the findings on standard output; 2
// when the input cannot be read, the command line is wrong or the findings
// cannot be written. A build can accept kinds with no argument: defining
// TESTLINT_ICPC_ALLOW as "kind,kind" builds them in, as a problem package
// made with --allow does, since judges pass an input validator nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "testlint/report.h"
#include "testlint/scan.h"
#include "testlint/test_file.h"

namespace {

constexpr int kValid = 42;
constexpr int kInvalid = 43;
constexpr int kTrouble = 2;

#ifndef TESTLINT_ICPC_ALLOW
#define TESTLINT_ICPC_ALLOW ""
#endif

// Takes the kinds built in; false, with the reason told, for one unknown.
bool takeBuiltIn(testlint::Allowed& allowed) {
  const std::string kinds = TESTLINT_ICPC_ALLOW;
  for (std::size_t start = 0; start < kinds.size();) {
    const std::size_t end = std::min(kinds.find(',', start), kinds.size());
    if (!testlint::takeAllowed("testlint-icpc", kinds.substr(start, end - start).c_str(), allowed)) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  testlint::prepareReport();
  testlint::Allowed allowed{};
  if (!takeBuiltIn(allowed)) return kTrouble;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--allow") == 0) {
      if (!testlint::takeAllowed("testlint-icpc", i + 1 < argc ? argv[i + 1] : nullptr, allowed)) return kTrouble;
      ++i;
    } else {
      std::fprintf(stderr, "testlint-icpc: unknown argument %s\nusage: testlint-icpc [--allow KIND]... < test\n",
                   argv[i]);
      return kTrouble;
    }
  }
  std::string why;
  const testlint::File file = testlint::openTest("-", why);
  if (!file) {
    std::printf("standard input: cannot be read: %s\n", why.c_str());
    return kTrouble;
  }
  testlint::FileSource input(file.get());
  const testlint::ScanResult result = testlint::scan(input);
  if (result.readError != 0) {
    std::printf("standard input: cannot be read: %s\n", std::strerror(result.readError));
    return kTrouble;
  }
  testlint::report(stdout, "standard input", result, false, allowed);
  // A report that is lost says nothing about the test.
  if (!testlint::reportWritten()) {
    std::fputs("testlint-icpc: cannot write the report\n", stderr);
    return kTrouble;
  }
  return testlint::isAcceptable(result, allowed) ? kValid : kInvalid;
}
