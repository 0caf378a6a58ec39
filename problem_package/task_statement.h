// The statement a package ships: the source made true of its tests, with
// its sample shown.
#pragma once

#include <optional>
#include <vector>

#include "problem_package/options.h"
#include "problem_package/statement.h"
#include "problem_package/tests.h"

namespace problem_package {

// The task's statement, true of the sample and the tests, with the sample
// shown after it: the input and the answer, line by line; from the
// setter's source if given, with the title given. Nothing when the source
// cannot be read, with the reason on standard error.
std::optional<std::vector<Block>> taskStatement(const Options& o, const Test& sample, const std::vector<Test>& tests);

}  // namespace problem_package
