// Wrong answer: keeps every number whole, where the task keeps its low 16
// bits; only a test with a number beyond 16 bits tells it apart.
// Told apart by: a test with a number beyond 16 bits, such as 65537 (and --allow low-16)
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>

// The input is read as the accepted submission reads it: as `std::cin >> x`
// into a long long reads it, from blocks of standard input taken with fread.
namespace {

char block[(1 << 16) + 1];  // one more byte: the 0 after the data
std::size_t pos = 0, len = 0;
bool failed = false;  // a read failed; every later read fails too, as with cin

// Makes at least one unread byte available: false at the end of the input.
bool refill() {
  pos = 0;
  len = std::fread(block, 1, sizeof block - 1, stdin);
  block[len] = '\0';  // strspn stops here
  return len > 0;
}
inline bool more() { return pos < len || refill(); }

// Skips the blanks that cin skips: space, \t, \n, \v, \f and \r.
void skipSpaces() {
  while (more()) {
    pos += std::strspn(block + pos, " \t\n\v\f\r");
    if (pos < len) return;
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an optional sign and decimal digits, as cin reads a long long: no
// digits fail and give 0, a number out of range fails and gives the nearest
// long long, and once a read has failed every later one gives 0.
long long readNumber() {
  if (failed) return 0;
  skipSpaces();
  const bool negative = more() && block[pos] == '-';
  if (negative || (more() && block[pos] == '+')) ++pos;
  const unsigned long long limit = LLONG_MAX + static_cast<unsigned long long>(negative);
  unsigned long long magnitude = 0;
  bool digits = false, outOfRange = false;
  for (; more() && isDigit(block[pos]); ++pos) {
    const unsigned digit = static_cast<unsigned>(block[pos] - '0');
    digits = true;
    if (magnitude > (limit - digit) / 10) outOfRange = true;
    else magnitude = magnitude * 10 + digit;
  }
  failed = !digits || outOfRange;
  if (!digits) return 0;
  if (outOfRange) return negative ? LLONG_MIN : LLONG_MAX;
  return negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
}

}  // namespace

int main() {
  long long n = readNumber();
  if (failed) n = 0;
  std::map<long long, int> into;
  for (long long i = 0; i < n; ++i) {
    const long long x = readNumber();
    const long long y = readNumber();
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
