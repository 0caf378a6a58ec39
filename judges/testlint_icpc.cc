// testlint-icpc [--allow KIND]... < test: the input validator of an ICPC
// problem package. Reads one test on standard input, once, through the
// solver's own reader; exit status 42 when the test has no warning (and the
// solver answers), 43 otherwise, with the findings on standard output; 2
// when the input cannot be read, the command line is wrong or the findings
// cannot be written. A build can accept kinds with no argument: defining
// TESTLINT_ALLOW as "kind,kind" builds them in, as a problem package made
// with --allow does, since judges pass an input validator nothing.
#include <cstdio>
#include <cstring>

#include "testlint/validation.h"

#ifndef TESTLINT_ALLOW
#define TESTLINT_ALLOW ""
#endif

namespace {

constexpr int kValid = 42;
constexpr int kInvalid = 43;
constexpr int kTrouble = 2;

}  // namespace

int main(int argc, char** argv) {
  testlint::Allowed allowed{};
  if (!testlint::takeAllowedList("testlint-icpc", TESTLINT_ALLOW, allowed)) return kTrouble;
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
  switch (testlint::validateStandardInput("testlint-icpc", stdout, allowed)) {
    case testlint::Validation::kValid: return kValid;
    case testlint::Validation::kInvalid: return kInvalid;
    case testlint::Validation::kTrouble: break;
  }
  return kTrouble;
}
