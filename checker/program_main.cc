// The entry point of the checker and of its front ends: the command line, as
// UTF-8 on every system, goes to the program's own run().
#include "checker/platform.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return run(checker::programArguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(checker::programArguments(argc, argv)); }
#endif
