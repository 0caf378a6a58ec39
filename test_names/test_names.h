// The name a test is known by in a package: its file's name without the
// extension, which becomes a path on every judge's file system.
#pragma once

#include <string>
#include <string_view>

namespace test_names {

// Why the name cannot be a test's, or null when it can.
const char* testNameFault(std::string_view name);

// The name with its letters in one case: two tests whose names differ only
// in case are one file on a file system that ignores case.
std::string foldedName(std::string_view name);

}  // namespace test_names
