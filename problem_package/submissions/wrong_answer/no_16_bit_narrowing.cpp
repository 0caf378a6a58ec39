// Wrong answer: keeps every number whole, where the task keeps its low 16
// bits; only a test with a number beyond 16 bits tells it apart.
// Told apart by: a test with a number beyond 16 bits, such as 65537 (and --allow low-16)
#include <iostream>
#include <map>

int main() {
  long long n = 0;
  if (!(std::cin >> n)) n = 0;
  std::map<long long, int> into;
  for (long long i = 0; i < n; ++i) {
    long long x = 0, y = 0;
    std::cin >> x >> y;
    into[x] += 0;
    into[y] += 1;
  }
  int roots = 0;
  long long root = 0;
  bool tree = true;
  for (const auto& [value, in] : into) {
    if (in == 0) {
      ++roots;
      root = value;
    } else if (in != 1) {
      tree = false;
    }
  }
  if (tree && roots == 1) {
    std::cout << into.size() << ' ' << root << '\n';
  } else {
    std::cout << "0 0\n";
  }
}
