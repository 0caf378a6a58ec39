// solver: reads a pair list on standard input and writes the reference
// answer line on standard output.
#include "solver/root_check.h"
#include "solver/system_platform.h"

int main() { solver::solve(solver::systemPlatform()); }
