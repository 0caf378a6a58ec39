// What the checker needs from the system beyond reading an open file: its
// arguments and file names as UTF-8, files opened without waiting, whether
// two open files are one, and a report stream that writes bytes unchanged.
// One implementation per system in its own file (platform_posix.cc,
// platform_windows.cc).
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

// Opens the file named in UTF-8 for reading as bytes, or returns null. Only
// a regular file or a pipe is opened: anything else (a directory, a
// terminal or another device, a socket) is refused, and opening never waits,
// not even for a named pipe that has no writer yet.
std::FILE* openForReading(const char* path);

// Standard input, read as bytes, when it is a regular file or a pipe;
// otherwise (a terminal or another device, a closed handle) null.
std::FILE* standardInput();

// Creates the file named in UTF-8, or empties it, for writing bytes as
// given; null when it cannot. A file that exists must be a regular file,
// and a symbolic link at the name is refused, not followed.
std::FILE* createForWriting(const char* path);

// Whether two open files are one and the same file (the same device and
// inode; on Windows the same volume and file index), whatever names they
// were opened by.
bool sameFile(std::FILE* a, std::FILE* b);

// Makes the report stream write bytes as given (no line-end translation),
// and makes a write to a reader that has gone, or past a file-size limit,
// fail instead of ending the process.
void prepareReport(std::FILE* stream);

}  // namespace checker
