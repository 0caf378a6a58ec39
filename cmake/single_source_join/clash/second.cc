// The calls here take first.cc's twice and thrice once the two are joined.
namespace {

long twice(long x) { return x + x; }

}  // namespace

long thrice(long x) { return x + x + x; }

namespace fixture {

bool fits(long x) { return x < 20; }

}  // namespace fixture

// Another namespace's name is another name.
namespace other {
namespace {

int twice(int x) { return x * 2; }

}  // namespace
}  // namespace other

int first(int x);

int main() { return first(1) + static_cast<int>(twice(2) + thrice(3) + fixture::fits(4)) + other::twice(5); }
