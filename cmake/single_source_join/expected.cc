// program: the fixture
// One file made from the project's sources by cmake/write_single_source.cmake: build it
// with any C++20 compiler, e.g. g++ -O2 -std=gnu++20 FILE -o run.
// A note.
//
// program: what it does and its exit status, the comment that a reader
// of the joined file looks for first.

#ifndef _WIN32
// ---- lib/system_posix.cc
// ---- lib/shared.h
#ifndef SINGLE_SOURCE_LIB_SHARED_H
#define SINGLE_SOURCE_LIB_SHARED_H
// Included by both systems' files and by later.cc.

inline int shared() { return 1; }
#endif
// ---- end of lib/shared.h
// ---- lib/posix_only.h
#ifndef SINGLE_SOURCE_LIB_POSIX_ONLY_H
#define SINGLE_SOURCE_LIB_POSIX_ONLY_H
// Included by the POSIX file of the pair alone, then by later.cc.

inline int posixPart() { return 2; }
#endif
// ---- end of lib/posix_only.h

namespace {

// A name of its own in each system's file: the two are never built together.
int own() { return posixPart(); }

}  // namespace

int systemPart() { return shared() + own(); }
#else
// ---- lib/system_windows.cc
// ---- lib/shared.h
#ifndef SINGLE_SOURCE_LIB_SHARED_H
#define SINGLE_SOURCE_LIB_SHARED_H
// Included by both systems' files and by later.cc.

inline int shared() { return 1; }
#endif
// ---- end of lib/shared.h
// ---- lib/windows_only.h
#ifndef SINGLE_SOURCE_LIB_WINDOWS_ONLY_H
#define SINGLE_SOURCE_LIB_WINDOWS_ONLY_H
// Included by the Windows file of the pair alone, then by later.cc.

inline int windowsPart() { return 3; }
#endif
// ---- end of lib/windows_only.h

namespace {

// A name of its own in each system's file: the two are never built together.
int own() { return windowsPart(); }

}  // namespace

int systemPart() { return shared() + own(); }
#endif
// ---- lib/later.cc
// ---- lib/posix_only.h
#ifndef SINGLE_SOURCE_LIB_POSIX_ONLY_H
#define SINGLE_SOURCE_LIB_POSIX_ONLY_H
// Included by the POSIX file of the pair alone, then by later.cc.

inline int posixPart() { return 2; }
#endif
// ---- end of lib/posix_only.h
// ---- lib/windows_only.h
#ifndef SINGLE_SOURCE_LIB_WINDOWS_ONLY_H
#define SINGLE_SOURCE_LIB_WINDOWS_ONLY_H
// Included by the Windows file of the pair alone, then by later.cc.

inline int windowsPart() { return 3; }
#endif
// ---- end of lib/windows_only.h

int laterPart() { return shared() + posixPart() + windowsPart(); }
// ---- main.cc
#include <cstdio>

int systemPart();
int laterPart();

int main() { std::printf("%d %d\n", systemPart(), laterPart()); }
