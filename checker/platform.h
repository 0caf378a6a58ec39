// What the checker's programs need from the system beyond their files
// (files/files.h): their arguments as UTF-8, and a report stream that writes
// bytes unchanged. One implementation per system in its own file
// (platform_posix.cc, platform_windows.cc).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace checker {

// The character type of the program's command line: bytes on POSIX, UTF-16
// on Windows, where the byte form cannot hold every name.
#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// Whether a backslash separates the folders of a path, as a slash does.
#ifdef _WIN32
inline constexpr bool kWindowsSeparators = true;
#else
inline constexpr bool kWindowsSeparators = false;
#endif

// The program's arguments after its name, as UTF-8 (POSIX: as given).
std::vector<std::string> programArguments(int argc, NativeChar** argv);

#ifdef _WIN32
// The same from the process's own command line, for a build whose entry
// point is main (a plain MinGW command line, without -municode).
std::vector<std::string> programArguments();
#endif

// Makes the report stream write bytes as given (no line-end translation),
// and makes a write to a reader that has gone, or past a file-size limit,
// fail instead of ending the process.
void prepareReport(std::FILE* stream);

}  // namespace checker
