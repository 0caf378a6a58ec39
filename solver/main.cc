// solver: reads a pair list on standard input and writes the reference
// answer line on standard output.
#include "solver/platform_posix.h"
#include "solver/root_check.h"

int main() {
  solver::PosixPlatform platform;
  solver::solve(platform);
}
