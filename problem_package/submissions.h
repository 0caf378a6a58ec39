// The jury's submissions: each built as a judge builds it and run on every
// test, so that a package ships only those whose result it can vouch for.
#pragma once

#include <optional>
#include <vector>

#include "problem_package/out_folder.h"
#include "problem_package/tests.h"

namespace problem_package {

// The command line a judge host compiles a C++ submission with, after the
// compiler's name.
inline constexpr const char* kJudgeCompileFlags[] = {"-O2", "-std=gnu++20"};

// The submissions by their paths in an ICPC package, those that the tests
// tell apart, each run on the tests in order within the time limit in
// seconds: the accepted one must pass every test, and a wrong one must give
// a wrong answer on one, or it is left out with a word (and what test would
// tell it apart). Nothing, with the reason on standard error, when the
// accepted one fails or one does not build.
std::optional<Files> checkSubmissions(const std::vector<Test>& tests, double timeLimit);

}  // namespace problem_package
