// The entry point of the checker and of its front ends: the command line, as
// UTF-8 on every system, goes to the program's own run() (program_main.h).
#include "checker/program_main.h"

#include "checker/platform.h"

#if defined(_WIN32) && (defined(UNICODE) || defined(_MSC_VER))
int wmain(int argc, wchar_t** argv) { return run(checker::programArguments(argc, argv)); }
#elif defined(_WIN32)
// MinGW starts a program built without -municode (as a judge's one-file
// build is) at main, whose byte arguments cannot hold every name.
int main() { return run(checker::programArguments()); }
#else
int main(int argc, char** argv) { return run(checker::programArguments(argc, argv)); }
#endif
