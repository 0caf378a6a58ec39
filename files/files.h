// The files that a judge or a problem setter hands the programs, opened the
// one safe way: only a regular file or a pipe is read, opening never waits,
// and what was opened is judged by the open file, not by its name, which
// may have changed in between. A hostile name (a named pipe with no writer,
// a device, a link planted where a message goes) can make a program neither
// wait nor read or write what it should not. One implementation per system
// in its own file (files_posix.cc, files_windows.cc).
#pragma once

#include <cstdio>
#include <string>

namespace files {

// Opens the file named in UTF-8 for reading as bytes, or returns null, with
// the reason in *why when why is given. Only a regular file or a pipe is
// opened: anything else (a directory, a terminal or another device, a
// socket) is refused, and opening never waits, not even for a named pipe
// that has no writer yet (it then reads as empty). On Windows a name whose
// last part is a DOS device name ("nul.out") opens the file of that name,
// as it does on POSIX, not the device.
std::FILE* openForReading(const char* path, std::string* why = nullptr);

// Standard input, as a stream of its own over a duplicate of handle 0 read
// as bytes, when it is a regular file or a pipe; otherwise (a terminal or
// another device, a closed handle) null, with the reason in *why.
std::FILE* standardInput(std::string* why = nullptr);

// Creates the file named in UTF-8, or empties it, for writing bytes as
// given; null when it cannot. A file that exists must be a regular file,
// and a symbolic link at the name is refused, not followed.
std::FILE* createForWriting(const char* path);

// The process's standard output or standard error when the name, opened
// now, would open that stream's file; otherwise null. On POSIX the names
// that always mean a descriptor of the process's own (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N) are known by their text, with no
// look up by name, which a sandbox may forbid; any other name is the stream
// when it opens the same file (device and inode). A stream whose handle is
// not open is never the answer. A name is never written through: the
// caller writes to the stream it was given.
std::FILE* standardStreamNamed(const char* path);

// Whether two open files are one and the same file (the same device and
// inode; on Windows the same volume and file index), whatever names they
// were opened by.
bool sameFile(std::FILE* a, std::FILE* b);

}  // namespace files
