// How the linter shows what it found in one test: each finding on a line of
// its own, with its place and its kind, then a summary line with the
// solver's answer.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "testlint/scan.h"

namespace testlint {

// The kinds of warning accepted on purpose (`--allow KIND`): still shown,
// as "allowed", but not counted.
using Allowed = std::array<bool, static_cast<std::size_t>(Kind::kCount)>;

// The warnings of the result that are not allowed.
std::uint64_t warningsOf(const ScanResult& result, const Allowed& allowed);

// Whether a test may go to a judge as it is: no warning that is not allowed,
// and the solver answers it.
inline bool isAcceptable(const ScanResult& result, const Allowed& allowed) {
  return warningsOf(result, allowed) == 0 && result.run.status == 0;
}

// Writes what the scan of the test `name` found to out: the findings
// (unless quiet) and the summary line.
void report(std::FILE* out, const std::string& name, const ScanResult& result, bool quiet, const Allowed& allowed);

// Takes "--allow KIND" from a command line, at argv[i] (and argv[i + 1]);
// false, with a message on standard error, for a kind that does not exist.
bool takeAllowed(const char* program, const char* kind, Allowed& allowed);

// Takes the kinds of a list "kind,kind" (empty: none), the value of what
// `from` names; false, with a message on standard error that names `from`,
// the list and the kind that does not exist. The input validators take the
// kinds built into them so, from the macro TESTLINT_ALLOW.
bool takeAllowedList(const char* program, const char* from, std::string_view kinds, Allowed& allowed);

}  // namespace testlint
