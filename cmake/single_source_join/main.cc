// program: what it does and its exit status, the comment that a reader
// of the joined file looks for first.
#include <cstdio>

int systemPart();
int laterPart();

int main() { std::printf("%d %d\n", systemPart(), laterPart()); }
