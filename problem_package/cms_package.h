// The CMS task's checker: a program that CMS runs in its sandbox, where
// none of the judge's shared libraries need be.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace problem_package {

// Why the program's bytes would not start where there is no shared library
// and no other program (a dynamically linked program, a script, a file
// that is no 64-bit ELF executable), or nothing when they would.
std::optional<std::string> whyNotStatic(std::string_view program);

}  // namespace problem_package
