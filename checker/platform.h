// What the checker needs from the system beyond reading an open file: its
// arguments and file names as UTF-8, and a report stream that writes bytes
// unchanged. One implementation per system in its own file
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

// The program's arguments after its name, as UTF-8 (POSIX: as given).
std::vector<std::string> programArguments(int argc, NativeChar** argv);

// Opens the file named in UTF-8 for reading as bytes, or returns null.
std::FILE* openForReading(const char* path);

// Makes the stream write bytes as given: no line-end translation.
void writeBytesUnchanged(std::FILE* stream);

}  // namespace checker
