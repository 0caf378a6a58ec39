// Wrong answer: also asks that every value be reached from the root. The
// task does not: a cycle apart from the tree still leaves one root.
// Told apart by: a test whose arcs leave the root's tree, such as a cycle apart from it (3 pairs: 1 2, 3 4, 4 3)
#include <cstdint>
#include <iostream>
#include <map>
#include <vector>

int main() {
  long long count = 0;
  if (!(std::cin >> count)) count = 0;
  const std::int16_t n = static_cast<std::int16_t>(count);
  std::map<std::int16_t, int> into;
  std::map<std::int16_t, std::vector<std::int16_t>> arcs;
  for (int i = 0; i < n; ++i) {
    long long x = 0, y = 0;
    std::cin >> x >> y;
    const auto a = static_cast<std::int16_t>(x), b = static_cast<std::int16_t>(y);
    into[a] += 0;
    into[b] += 1;
    arcs[a].push_back(b);
  }
  int roots = 0;
  std::int16_t root = 0;
  bool tree = true;
  for (const auto& [value, in] : into) {
    if (in == 0) {
      ++roots;
      root = value;
    } else if (in != 1) {
      tree = false;
    }
  }
  std::map<std::int16_t, bool> seen;
  std::vector<std::int16_t> todo = {root};
  while (tree && roots == 1 && !todo.empty()) {
    const std::int16_t v = todo.back();
    todo.pop_back();
    if (seen[v]) continue;
    seen[v] = true;
    for (const std::int16_t w : arcs[v]) todo.push_back(w);
  }
  if (tree && roots == 1 && seen.size() == into.size()) {
    std::cout << into.size() << ' ' << root << '\n';
  } else {
    std::cout << "0 0\n";
  }
}
