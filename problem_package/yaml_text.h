// The texts a package's YAML files hold (problem.yaml, task.yaml).
#pragma once

#include <string>
#include <string_view>

namespace problem_package {

// A text as a YAML scalar: as it is when it is only letters, digits and
// inner blanks, else double-quoted.
std::string yamlText(std::string_view text);

}  // namespace problem_package
