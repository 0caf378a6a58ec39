#include "solver/byte_search.h"

#include <gtest/gtest.h>

#include <string>

namespace solver {
namespace {

// Bytes at most 0x1A that are none of the three, which pass the quick test
// of a block and must fail the exact one; bytes one bit or one nibble away
// from the three; and the ends of the byte range.
constexpr char kNearMisses[] = {'\t',   '\x0B', '\x0C', '\x19', '\x00', '\x1B', '\x0E', '\x8A', '\x9A',
                                '\x8D', '\x2A', '\x3A', '\x4A', '\xFF', '\x1D', '\x08', '\x5A', ' '};

bool isHit(int b) { return b == '\r' || b == '\n' || b == 0x1A; }

TEST(ByteSearch, FindsOnlyCrLineFeedAndEndOfText) {
  for (const ByteSearch& search : lineBreakSearches()) {
    for (int b = 0; b < 256; ++b) {
      const std::string run(200, static_cast<char>(b));
      EXPECT_EQ(search.find(run), isHit(b) ? 0 : run.size()) << search.name << " byte " << b;
    }
  }
}

// Every length across the vector steps and the tail, every place of the
// first hit (or none), each kind of hit, with a second hit after it, at
// every alignment of the start; among blanks, and among near misses, which
// send each block to the exact test.
TEST(ByteSearch, FindsTheFirstHitWhereverItStands) {
  std::string buffer(8 + 300, '\0');
  for (const ByteSearch& search : lineBreakSearches()) {
    for (const bool nearMisses : {false, true}) {
      for (std::size_t size = 0; size <= 300; ++size) {
        const std::size_t shift = size % 8;
        for (std::size_t at = 0; at <= size; ++at) {
          for (const char hit : {'\r', '\n', '\x1A'}) {
            for (std::size_t k = 0; k < size; ++k) {
              buffer[shift + k] = nearMisses ? kNearMisses[(k + size) % sizeof kNearMisses] : ' ';
            }
            if (at < size) buffer[shift + at] = hit;
            if (at + 5 < size) buffer[shift + at + 5] = hit == '\n' ? '\r' : '\n';
            const std::string_view bytes(buffer.data() + shift, size);
            ASSERT_EQ(search.find(bytes), at)
                << search.name << " size " << size << " hit " << int{hit} << " at " << at << " near " << nearMisses;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace solver
