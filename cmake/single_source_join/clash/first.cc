/*
 * Sums three file-local helpers whose names second.cc defines again.
 */
namespace {

int twice(int x) { return 2 * x; }

}  // namespace

static int thrice(int x) { return 3 * x; }

namespace fixture {
namespace {

bool fits(int x) { return x < 10; }

}  // namespace
}  // namespace fixture

// The bool adds 1 below 10: first(1) is 2 + 3 + 1 = 6.
int first(int x) { return twice(x) + thrice(x) + fixture::fits(x); }
