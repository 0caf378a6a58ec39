#include "solver/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace solver {
namespace {

// Bytes one bit or one nibble away from the ones searched for, bytes that
// pass the quick tests of a block and must fail the exact one, and the ends
// of the byte range.
constexpr char kNearMisses[] = {'\t',   '\x0B', '\x0C', '\x19', '\x00', '\x1B', '\x0E', '\x8A', '\x9A',
                                '\x8D', '\x2A', '\x3A', '\x4A', '\xFF', '\x1D', '\x08', '\x5A', ' ',
                                '\x21', '\x1F', '\x20', '\x7F', '\x80', '\xA0'};

// Each search, the bytes it stops at, and a filler it passes over.
struct Search {
  const char* what;
  std::size_t (*ByteSearch::*find)(std::string_view);
  bool (*isHit)(int b);
  std::string hits;
  char filler;
};
const Search kSearches[] = {
    {"line break", &ByteSearch::lineBreak, [](int b) { return b == '\r' || b == '\n' || b == 0x1A; }, "\r\n\x1A", ' '},
    {"separator run end", &ByteSearch::separatorRunEnd, [](int b) { return b > 0x20 || b == 0x1A; },
     std::string("\x21\x1A\xFF\x7F\x80", 5), ' '},
    {"control", &ByteSearch::control, [](int b) { return b < 0x20; }, std::string("\x00\x1F\r\x1A", 4), ' '},
    {"non-blank", &ByteSearch::nonBlank, [](int b) { return b != 0x20; }, std::string("\x1F\x21\x00\xA0", 4), ' '},
};

TEST(ByteSearch, StopsOnlyAtItsBytes) {
  for (const ByteSearch& way : byteSearches()) {
    for (const Search& search : kSearches) {
      for (int b = 0; b < 256; ++b) {
        const std::string run(200, static_cast<char>(b));
        EXPECT_EQ((way.*search.find)(run), search.isHit(b) ? 0 : run.size())
            << way.name << " " << search.what << " byte " << b;
      }
    }
  }
}

// Every length across the vector steps and the tail, every place of the
// first hit (or none), each kind of hit, with a second hit after it, at
// every alignment of the start; among the filler, and among near misses,
// which send each block to the exact test (those that are hits themselves
// are the filler there).
TEST(ByteSearch, FindsTheFirstHitWhereverItStands) {
  std::string buffer(8 + 300, '\0');
  for (const ByteSearch& way : byteSearches()) {
    for (const Search& search : kSearches) {
      for (const bool nearMisses : {false, true}) {
        for (std::size_t size = 0; size <= 300; ++size) {
          const std::size_t shift = size % 8;
          for (std::size_t at = 0; at <= size; ++at) {
            for (const char hit : search.hits) {
              for (std::size_t k = 0; k < size; ++k) {
                const char miss = kNearMisses[(k + size) % sizeof kNearMisses];
                buffer[shift + k] = nearMisses && !search.isHit(static_cast<unsigned char>(miss)) ? miss : search.filler;
              }
              if (at < size) buffer[shift + at] = hit;
              if (at + 5 < size) buffer[shift + at + 5] = search.hits[(search.hits.find(hit) + 1) % search.hits.size()];
              const std::string_view bytes(buffer.data() + shift, size);
              ASSERT_EQ((way.*search.find)(bytes), at) << way.name << " " << search.what << " size " << size << " hit "
                                                        << int{hit} << " at " << at << " near " << nearMisses;
            }
          }
        }
      }
    }
  }
}

// Counts across the vector steps, past the steps after which each way adds
// up its vector's byte counts, and in the tail; with the byte at
// every place of a pattern, and every other byte around it.
TEST(ByteSearch, CountsEveryByte) {
  for (const ByteSearch& way : byteSearches()) {
    for (const std::size_t size : {0, 1, 15, 16, 17, 127, 128, 129, 3967, 3968, 3969, 4096 + 7, 40000}) {
      for (const char c : {'\n', '\0', '\xFF'}) {
        std::string bytes(size, '\0');
        std::size_t expected = 0;
        for (std::size_t k = 0; k < size; ++k) {
          bytes[k] = k % 7 == 0 || k % 11 == 3 ? c : static_cast<char>(k % 256 == static_cast<unsigned char>(c) ? 1 : k);
          expected += bytes[k] == c;
        }
        EXPECT_EQ(way.count(bytes, c), expected) << way.name << " size " << size << " byte " << int{c};
        EXPECT_EQ(way.count(std::string(size, c), c), size) << way.name << " size " << size << " all " << int{c};
      }
    }
  }
}

// The first CR or 0x1A, with the LFs before it and none after it: among
// other bytes below 0x20 and near misses of the three, every place of the
// end (or none) across the vector steps and the tail, at every alignment;
// and long runs past the steps after which each way adds up its counts.
TEST(ByteSearch, FindsTheLineRunsEndAndCountsItsLineFeeds) {
  constexpr char kFiller[] = {'a', '\n', '\x0B', '\x1B', '\n', '\x0C', '\x8D', '\x9A', '\n', ' ', '\x0E', '\x1D'};
  const auto expected = [](std::string_view bytes) {
    const std::size_t end = std::min(bytes.find_first_of(std::string_view("\r\x1A", 2)), bytes.size());
    return LineRun{end, static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + end, '\n'))};
  };
  std::string buffer(8 + 9000, '\0');
  for (const ByteSearch& way : byteSearches()) {
    const auto check = [&](std::size_t shift, std::size_t size, std::size_t at, char end) {
      for (std::size_t k = 0; k < size; ++k) buffer[shift + k] = kFiller[(k * 7 + size) % sizeof kFiller];
      if (at < size) buffer[shift + at] = end;
      if (at + 3 < size) buffer[shift + at + 3] = end == '\r' ? '\x1A' : '\r';
      const std::string_view bytes(buffer.data() + shift, size);
      const LineRun want = expected(bytes);
      const LineRun got = way.lineRun(bytes);
      return got.end == want.end && got.lineFeeds == want.lineFeeds;
    };
    for (std::size_t size = 0; size <= 300; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        for (const char end : {'\r', '\x1A'}) {
          ASSERT_TRUE(check(size % 8, size, at, end)) << way.name << " size " << size << " end " << int{end} << " at " << at;
        }
      }
    }
    for (const std::size_t size : {4031, 4032, 4033, 8063, 8064, 8065, 9000}) {
      for (const std::size_t at : {std::size_t{0}, size / 2, size - 65, size - 64, size - 63, size - 1, size}) {
        ASSERT_TRUE(check(size % 8, size, at, '\r')) << way.name << " size " << size << " at " << at;
      }
    }
    // LFs alone, as many as each byte of a vector's counts can add up.
    for (const std::size_t size : {4032, 8064, 9000}) {
      const std::string lineFeeds = std::string(size, '\n') + "\r";
      const LineRun got = way.lineRun(lineFeeds);
      EXPECT_EQ(got.end, size) << way.name << " LFs alone, size " << size;
      EXPECT_EQ(got.lineFeeds, size) << way.name << " LFs alone, size " << size;
    }
  }
}

}  // namespace
}  // namespace solver
