// testlint-testlib [args] < test: the input validator in testlib's
// conventions (Polygon, Codeforces and the judges that run testlib
// validators). Reads one test on standard input, once, through the solver's
// own reader; exit status 0 when the test has no warning (and the solver
// answers), 3 otherwise, with the findings on standard error. Its arguments
// (testlib's --testset X, --group Y and the like) are taken and ignored: a
// validator's judge passes no choice of kinds, so a build accepts kinds by
// defining TESTLINT_ALLOW as "kind,kind".
#include "testlint/validation.h"
#include "version/about.h"

#ifndef TESTLINT_ALLOW
#define TESTLINT_ALLOW ""
#endif

namespace {

constexpr int kValid = 0;
constexpr int kInvalid = 3;

}  // namespace

int main(int argc, char** argv) {
  if (about::answeredAlone(argc, argv, "testlint-testlib",
                           "usage: testlint-testlib [args] < test\nThe input validator in testlib's conventions: "
                           "exit status 0 valid, 3 not (the findings on standard error); arguments are ignored.\n")) {
    return 0;
  }
  testlint::Allowed allowed{};
  if (!testlint::takeAllowedList("testlint-testlib", "TESTLINT_ALLOW", TESTLINT_ALLOW, allowed)) return kInvalid;
  const testlint::Validation v = testlint::validateStandardInput("testlint-testlib", stderr, allowed);
  return v == testlint::Validation::kValid ? kValid : kInvalid;
}
