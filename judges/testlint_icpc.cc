// testlint-icpc [--allow KIND]... < test: the input validator of an ICPC
// problem package. Reads one test on standard input, once, through the
// solver's own reader; exit status 42 when the test has no warning (and the
// solver answers), 43 otherwise, with the findings on standard output; 2
// when the input cannot be read, the command line is wrong or the findings
// cannot be written. A build can accept kinds with no argument: defining
// TESTLINT_ALLOW as "kind,kind" builds them in, as a problem package made
// with --allow does, since judges pass an input validator nothing.
#include <cstdio>
#include <string>
#include <string_view>

#include "format_text/shown_text.h"
#include "testlint/validation.h"
#include "version/about.h"

#ifndef TESTLINT_ALLOW
#define TESTLINT_ALLOW ""
#endif

namespace {

constexpr int kValid = 42;
constexpr int kInvalid = 43;
constexpr int kTrouble = 2;

constexpr char kUsage[] = "usage: testlint-icpc [--allow KIND]... < test\n";

}  // namespace

int main(int argc, char** argv) {
  if (about::answeredAlone(argc, argv, "testlint-icpc",
                           std::string(kUsage) + "The input validator of an ICPC problem package: exit status 42 "
                           "valid, 43 not (the findings on standard output), 2 when it cannot tell.\n")) {
    return 0;
  }
  testlint::Allowed allowed{};
  if (!testlint::takeAllowedList("testlint-icpc", "TESTLINT_ALLOW", TESTLINT_ALLOW, allowed)) return kTrouble;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--allow" || arg.starts_with("--allow=")) {
      // --allow KIND or --allow=KIND; a missing kind is refused by takeAllowed.
      const char* kind = arg.starts_with("--allow=") ? argv[i] + 8 : i + 1 < argc ? argv[++i] : nullptr;
      if (!testlint::takeAllowed("testlint-icpc", kind, allowed)) return kTrouble;
    } else {
      std::fprintf(stderr, "testlint-icpc: unknown argument %s\n%s", format_text::shownText(arg).c_str(), kUsage);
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
