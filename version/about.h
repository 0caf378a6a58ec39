// What a program tells a person who asks: its version, and for a program a
// judge runs, the usage and version asked for alone.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace about {

// The package's version; CMake holds it to the project's.
inline constexpr char kVersion[] = "1.0.0";

// Writes "PROGRAM (root-check-judge) VERSION" on standard output.
inline void showVersion(const char* program) { std::printf("%s (root-check-judge) %s\n", program, kVersion); }

// A program that a judge runs answers --help, -h and --version only when it
// is the only argument, which no judge's call is: then it writes the usage
// or the version on standard output and returns true.
inline bool answeredAlone(std::size_t arguments, std::string_view first, const char* program,
                          std::string_view usage) {
  if (arguments != 1) return false;
  if (first == "--help" || first == "-h") {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
  } else if (first == "--version") {
    showVersion(program);
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

// The same over main's arguments.
inline bool answeredAlone(int argc, char** argv, const char* program, std::string_view usage) {
  return answeredAlone(static_cast<std::size_t>(argc - 1), argc > 1 ? argv[1] : "", program, usage);
}

}  // namespace about
