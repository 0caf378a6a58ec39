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
// tell apart: the accepted one must pass every test, a wrong one must fail
// one or is left out with a word. Nothing when the accepted one fails or
// none can be built.
std::optional<Files> checkSubmissions(const std::vector<Test>& tests);

}  // namespace problem_package
