// The one job of an input validator, whichever judge runs it: read one test
// on standard input, once, through the solver's own reader, and tell whether
// the package may hold it, with the findings written to a stream.
#pragma once

#include <cstdio>

#include "testlint/report.h"

namespace testlint {

enum class Validation {
  kValid,    // no warning that is not allowed, and the solver answers
  kInvalid,  // the findings say why
  kTrouble,  // the input or the findings could not be read or written (told on standard error)
};

Validation validateStandardInput(const char* program, std::FILE* findings, const Allowed& allowed);

}  // namespace testlint
