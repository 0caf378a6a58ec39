// Wrong answer: takes the input for a tree without checking it, and answers
// n + 1 values and the value with no arc into it.
#include <iostream>
#include <map>

int main() {
  long long n = 0;
  std::cin >> n;
  std::map<long long, int> into;
  for (long long i = 0; i < n; ++i) {
    long long x = 0, y = 0;
    std::cin >> x >> y;
    into[x] += 0;
    into[y] += 1;
  }
  long long root = 0;
  for (const auto& [value, in] : into) {
    if (in == 0) root = value;
  }
  std::cout << n + 1 << ' ' << root << '\n';
}
