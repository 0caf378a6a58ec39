#include "solver/byte_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define SOLVER_X86_64_VECTORS 1
#endif

namespace solver {
namespace {

constexpr unsigned char kEndOfTextByte = 0x1A;
constexpr unsigned char kBlankByte = 0x20;
constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kEveryHighBit = kEveryByte * 0x80;

#ifdef SOLVER_X86_64_VECTORS
// Whether some byte of v is at most `most`.
bool atMost(__m128i v, unsigned char most) {
  const __m128i limit = _mm_set1_epi8(static_cast<char>(most));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v)) != 0;
}
[[gnu::target("avx2")]] bool atMostWide(__m256i v, unsigned char most) {
  const __m256i limit = _mm256_set1_epi8(static_cast<char>(most));
  return _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, limit), v)) != 0;
}
#endif

// Each search is a kind of byte it stops at, given three ways: the exact
// test of one byte; a test of eight bytes in a word, true for every word
// that holds such a byte and seldom for another; and, with SSE2 and with
// AVX2 (`wide`), the bytes of a vector that are such bytes (0xFF) or not
// (0), and a quick test of four vectors, true for every four that hold
// such a byte and seldom for others.

// CR (0x0D), LF (0x0A) and 0x1A are all at most 0x1A, and text seldom holds
// such bytes. LF and 0x1A differ only in the bit 0x10, and no other byte
// becomes 0x1A when that bit is set.
struct LineBreak {
  static constexpr unsigned char kFoldBit = 0x10;
  static bool byte(unsigned char b) { return b == '\r' || (b | kFoldBit) == kEndOfTextByte; }
  // The subtraction borrows into a byte's high bit only when some byte of
  // the word is at most 0x1A.
  static bool word(std::uint64_t x) { return ((x - kEveryByte * (kEndOfTextByte + 1)) & ~x & kEveryHighBit) != 0; }
#ifdef SOLVER_X86_64_VECTORS
  static __m128i vector(__m128i v) {
    const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(static_cast<char>(kFoldBit)));
    return _mm_or_si128(cr, _mm_cmpeq_epi8(folded, _mm_set1_epi8(static_cast<char>(kEndOfTextByte))));
  }
  // Whether some byte of the four is at most 0x1A: their unsigned minimum.
  static bool mayHit(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i least = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
    return atMost(least, kEndOfTextByte);
  }
  [[gnu::target("avx2")]] static __m256i wide(__m256i v) {
    const __m256i cr = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'));
    const __m256i folded = _mm256_or_si256(v, _mm256_set1_epi8(static_cast<char>(kFoldBit)));
    return _mm256_or_si256(cr, _mm256_cmpeq_epi8(folded, _mm256_set1_epi8(static_cast<char>(kEndOfTextByte))));
  }
  [[gnu::target("avx2")]] static bool mayHitWide(__m256i a, __m256i b, __m256i c, __m256i d) {
    return atMostWide(_mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d)), kEndOfTextByte);
  }
#endif
};

// A byte above 0x20 (a token's), or 0x1A.
struct SeparatorRunEnd {
  static bool byte(unsigned char b) { return b > kBlankByte || b == kEndOfTextByte; }
  static bool word(std::uint64_t x) {
    // The high bit of each byte above 0x20: 0x5F brings 0x21..0x7F to 0x80
    // or more, with no carry into the next byte; bytes from 0x80 have it.
    const std::uint64_t above = (((x & ~kEveryHighBit) + kEveryByte * 0x5F) | x) & kEveryHighBit;
    // The high bit of each byte equal to 0x1A: a zero after the xor.
    const std::uint64_t z = x ^ (kEveryByte * kEndOfTextByte);
    const std::uint64_t endOfText = ~(((z & ~kEveryHighBit) + ~kEveryHighBit) | z) & kEveryHighBit;
    return (above | endOfText) != 0;
  }
#ifdef SOLVER_X86_64_VECTORS
  static __m128i vector(__m128i v) {
    // A byte is at most 0x20 when the unsigned minimum with 0x20 is itself.
    const __m128i separator = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(static_cast<char>(kBlankByte))), v);
    const __m128i endOfText = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kEndOfTextByte)));
    return _mm_or_si128(_mm_xor_si128(separator, _mm_set1_epi8(-1)), endOfText);
  }
  // Whether the four hold a byte other than a blank: a run of separators
  // is most often blanks alone.
  static bool mayHit(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i blank = _mm_set1_epi8(static_cast<char>(kBlankByte));
    const __m128i ab = _mm_and_si128(_mm_cmpeq_epi8(a, blank), _mm_cmpeq_epi8(b, blank));
    const __m128i cd = _mm_and_si128(_mm_cmpeq_epi8(c, blank), _mm_cmpeq_epi8(d, blank));
    return _mm_movemask_epi8(_mm_and_si128(ab, cd)) != 0xFFFF;
  }
  [[gnu::target("avx2")]] static __m256i wide(__m256i v) {
    const __m256i separator =
        _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(static_cast<char>(kBlankByte))), v);
    const __m256i endOfText = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kEndOfTextByte)));
    return _mm256_or_si256(_mm256_xor_si256(separator, _mm256_set1_epi8(-1)), endOfText);
  }
  [[gnu::target("avx2")]] static bool mayHitWide(__m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i blank = _mm256_set1_epi8(static_cast<char>(kBlankByte));
    const __m256i ab = _mm256_and_si256(_mm256_cmpeq_epi8(a, blank), _mm256_cmpeq_epi8(b, blank));
    const __m256i cd = _mm256_and_si256(_mm256_cmpeq_epi8(c, blank), _mm256_cmpeq_epi8(d, blank));
    return _mm256_movemask_epi8(_mm256_and_si256(ab, cd)) != -1;
  }
#endif
};

// A byte other than a blank (0x20): in a run of separators, which holds no
// 0x1A, its first control byte.
struct NonBlank {
  static bool byte(unsigned char b) { return b != kBlankByte; }
  static bool word(std::uint64_t x) { return x != kEveryByte * kBlankByte; }
#ifdef SOLVER_X86_64_VECTORS
  static __m128i vector(__m128i v) {
    return _mm_xor_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kBlankByte))), _mm_set1_epi8(-1));
  }
  static bool mayHit(__m128i a, __m128i b, __m128i c, __m128i d) { return SeparatorRunEnd::mayHit(a, b, c, d); }
  [[gnu::target("avx2")]] static __m256i wide(__m256i v) {
    return _mm256_xor_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kBlankByte))),
                            _mm256_set1_epi8(-1));
  }
  [[gnu::target("avx2")]] static bool mayHitWide(__m256i a, __m256i b, __m256i c, __m256i d) {
    return SeparatorRunEnd::mayHitWide(a, b, c, d);
  }
#endif
};

// A byte below 0x20.
struct Control {
  static bool byte(unsigned char b) { return b < kBlankByte; }
  // As for LineBreak: a borrow only when some byte is below 0x20.
  static bool word(std::uint64_t x) { return ((x - kEveryByte * kBlankByte) & ~x & kEveryHighBit) != 0; }
#ifdef SOLVER_X86_64_VECTORS
  static __m128i vector(__m128i v) {
    return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(static_cast<char>(kBlankByte - 1))), v);
  }
  static bool mayHit(__m128i a, __m128i b, __m128i c, __m128i d) {
    return atMost(_mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d)), kBlankByte - 1);
  }
  [[gnu::target("avx2")]] static __m256i wide(__m256i v) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(static_cast<char>(kBlankByte - 1))), v);
  }
  [[gnu::target("avx2")]] static bool mayHitWide(__m256i a, __m256i b, __m256i c, __m256i d) {
    return atMostWide(_mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d)), kBlankByte - 1);
  }
#endif
};

template <typename Kind>
std::size_t findByBytes(std::string_view bytes, std::size_t k) {
  while (k < bytes.size() && !Kind::byte(static_cast<unsigned char>(bytes[k]))) ++k;
  return k;
}

// Eight bytes at a time, on every machine; a word that may hold a hit is
// searched byte by byte.
template <typename Kind>
std::size_t findByWords(std::string_view bytes) {
  std::size_t k = 0;
  for (; bytes.size() - k >= 8; k += 8) {
    std::uint64_t x;
    std::memcpy(&x, bytes.data() + k, sizeof x);
    if (!Kind::word(x)) continue;
    const std::size_t in = findByBytes<Kind>({bytes.data(), k + 8}, k);
    if (in < k + 8) return in;
  }
  return findByBytes<Kind>(bytes, k);
}

#ifdef SOLVER_X86_64_VECTORS
// 128 bytes a step with SSE2, which every x86-64 processor has: eight
// vectors, each in a register of its own at every optimisation level (no
// array of them, which GCC's -O2 keeps on the stack), the quick test of
// each four, and only past it the exact one; then 16 bytes a step. Half as
// many steps of 64 bytes cost a run of blanks a tenth more time.
template <typename Kind>
std::size_t findBySse2(std::string_view bytes) {
  const char* const p = bytes.data();
  const auto load = [p](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
  const auto bits = [](__m128i v) { return static_cast<std::uint64_t>(_mm_movemask_epi8(Kind::vector(v))); };
  std::size_t k = 0;
  for (; bytes.size() - k >= 128; k += 128) {
    const __m128i a = load(k);
    const __m128i b = load(k + 16);
    const __m128i c = load(k + 32);
    const __m128i d = load(k + 48);
    const __m128i e = load(k + 64);
    const __m128i f = load(k + 80);
    const __m128i g = load(k + 96);
    const __m128i h = load(k + 112);
    if (!Kind::mayHit(a, b, c, d) && !Kind::mayHit(e, f, g, h)) continue;
    const std::uint64_t low = bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48;
    if (low != 0) return k + static_cast<std::size_t>(__builtin_ctzll(low));
    const std::uint64_t high = bits(e) | bits(f) << 16 | bits(g) << 32 | bits(h) << 48;
    if (high != 0) return k + 64 + static_cast<std::size_t>(__builtin_ctzll(high));
  }
  for (; bytes.size() - k >= 16; k += 16) {
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(Kind::vector(load(k))));
    if (hits != 0) return k + static_cast<std::size_t>(__builtin_ctz(hits));
  }
  return findByBytes<Kind>(bytes, k);
}

// The same with AVX2, where the processor has it: 128 bytes a step in four
// vectors, then SSE2 for the rest. (No lambdas here: they would not share
// the function's target.)
[[gnu::target("avx2")]] std::uint64_t wideBits(__m256i hits) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

template <typename Kind>
[[gnu::target("avx2")]] std::size_t findByAvx2(std::string_view bytes) {
  const char* const p = bytes.data();
  std::size_t k = 0;
  for (; bytes.size() - k >= 128; k += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 96));
    if (!Kind::mayHitWide(a, b, c, d)) continue;
    const std::uint64_t low = wideBits(Kind::wide(a)) | wideBits(Kind::wide(b)) << 32;
    if (low != 0) return k + static_cast<std::size_t>(__builtin_ctzll(low));
    const std::uint64_t high = wideBits(Kind::wide(c)) | wideBits(Kind::wide(d)) << 32;
    if (high != 0) return k + 64 + static_cast<std::size_t>(__builtin_ctzll(high));
  }
  return k + findBySse2<Kind>(bytes.substr(k));
}
#endif

std::size_t countByBytes(std::string_view bytes, char c) {
  std::size_t n = 0;
  for (const char b : bytes) n += b == c;
  return n;
}

#ifdef SOLVER_X86_64_VECTORS
// 128 bytes a step: the eight vectors' hits (each -1) are added up, so
// that each byte of `counts` adds up to eight for each step at its place;
// every 31 steps, before a byte could wrap, the sums of absolute
// differences add the bytes up. Then 16 bytes a step the same way.
std::size_t countBySse2(std::string_view bytes, char c) {
  const __m128i wanted = _mm_set1_epi8(c);
  const char* const p = bytes.data();
  const auto hits = [&](std::size_t at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), wanted);
  };
  const auto total = [](__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  };
  std::size_t k = 0, n = 0;
  while (bytes.size() - k >= 128) {
    const std::size_t steps = std::min<std::size_t>((bytes.size() - k) / 128, 31);
    __m128i counts = _mm_setzero_si128();
    for (std::size_t i = 0; i < steps; ++i, k += 128) {
      const __m128i low = _mm_add_epi8(_mm_add_epi8(hits(k), hits(k + 16)), _mm_add_epi8(hits(k + 32), hits(k + 48)));
      const __m128i high =
          _mm_add_epi8(_mm_add_epi8(hits(k + 64), hits(k + 80)), _mm_add_epi8(hits(k + 96), hits(k + 112)));
      counts = _mm_sub_epi8(counts, _mm_add_epi8(low, high));
    }
    n += total(counts);
  }
  __m128i counts = _mm_setzero_si128();
  for (; bytes.size() - k >= 16; k += 16) counts = _mm_sub_epi8(counts, hits(k));
  return n + total(counts) + countByBytes(bytes.substr(k), c);
}

// The same with AVX2: four vectors a step, each byte of `counts` adding up
// to four, the sums taken every 63 steps; then SSE2 for the rest.
[[gnu::target("avx2")]] std::size_t countByAvx2(std::string_view bytes, char c) {
  const __m256i wanted = _mm256_set1_epi8(c);
  const char* const p = bytes.data();
  std::size_t k = 0, n = 0;
  while (bytes.size() - k >= 128) {
    const std::size_t steps = std::min<std::size_t>((bytes.size() - k) / 128, 63);
    __m256i counts = _mm256_setzero_si256();
    for (std::size_t i = 0; i < steps; ++i, k += 128) {
      const __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k)), wanted);
      const __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 32)), wanted);
      const __m256i e = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 64)), wanted);
      const __m256i d = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 96)), wanted);
      counts = _mm256_sub_epi8(counts, _mm256_add_epi8(_mm256_add_epi8(a, b), _mm256_add_epi8(e, d)));
    }
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    n += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) + static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
         static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) + static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
  }
  return n + countBySse2(bytes.substr(k), c);
}

// The first CR or 0x1A, and the LFs before it, in one pass: a line skip
// that has met an LF alone counts the lines it passes, and a second pass
// over a buffer of such lines would cost as much as the search itself.
LineRun lineRunByBytes(std::string_view bytes, std::size_t k, std::size_t lineFeeds) {
  for (; k < bytes.size(); ++k) {
    const char b = bytes[k];
    if (b == '\r' || b == static_cast<char>(kEndOfTextByte)) break;
    lineFeeds += b == '\n';
  }
  return {k, lineFeeds};
}

#ifdef SOLVER_X86_64_VECTORS
// 64 bytes a step in four vectors: the CRs and 0x1As of the four, tested
// at once, and their LFs (each -1) added up as countBySse2 adds them, the
// sums taken every 63 steps and at the step that holds the end, where only
// the LFs before the end count.
LineRun lineRunBySse2(std::string_view bytes) {
  const char* const p = bytes.data();
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const auto load = [p](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
  const auto stops = [](__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kEndOfTextByte))));
  };
  const auto bits = [](__m128i hits) { return static_cast<std::uint64_t>(_mm_movemask_epi8(hits)); };
  const auto total = [](__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  };
  std::size_t k = 0, n = 0;
  while (bytes.size() - k >= 64) {
    const std::size_t steps = std::min<std::size_t>((bytes.size() - k) / 64, 63);
    __m128i counts = _mm_setzero_si128();
    for (std::size_t i = 0; i < steps; ++i, k += 64) {
      const __m128i a = load(k), b = load(k + 16), c = load(k + 32), d = load(k + 48);
      const __m128i sa = stops(a), sb = stops(b), sc = stops(c), sd = stops(d);
      const __m128i la = _mm_cmpeq_epi8(a, lineFeed), lb = _mm_cmpeq_epi8(b, lineFeed);
      const __m128i lc = _mm_cmpeq_epi8(c, lineFeed), ld = _mm_cmpeq_epi8(d, lineFeed);
      if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(sa, sb), _mm_or_si128(sc, sd))) != 0) {
        const std::uint64_t end = bits(sa) | bits(sb) << 16 | bits(sc) << 32 | bits(sd) << 48;
        const std::uint64_t feeds = bits(la) | bits(lb) << 16 | bits(lc) << 32 | bits(ld) << 48;
        const int at = __builtin_ctzll(end);
        const std::uint64_t before = feeds & ((std::uint64_t{1} << at) - 1);
        return {k + static_cast<std::size_t>(at), n + total(counts) + static_cast<std::size_t>(__builtin_popcountll(before))};
      }
      counts = _mm_sub_epi8(counts, _mm_add_epi8(_mm_add_epi8(la, lb), _mm_add_epi8(lc, ld)));
    }
    n += total(counts);
  }
  return lineRunByBytes(bytes, k, n);
}

// The same with AVX2: 128 bytes a step in four vectors, then SSE2 for the
// rest.
[[gnu::target("avx2")]] LineRun lineRunByAvx2(std::string_view bytes) {
  const char* const p = bytes.data();
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i endOfText = _mm256_set1_epi8(static_cast<char>(kEndOfTextByte));
  std::size_t k = 0, n = 0;
  while (bytes.size() - k >= 128) {
    const std::size_t steps = std::min<std::size_t>((bytes.size() - k) / 128, 63);
    __m256i counts = _mm256_setzero_si256();
    for (std::size_t i = 0; i < steps; ++i, k += 128) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 32));
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 64));
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 96));
      const __m256i sa = _mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(a, endOfText));
      const __m256i sb = _mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, endOfText));
      const __m256i sc = _mm256_or_si256(_mm256_cmpeq_epi8(c, cr), _mm256_cmpeq_epi8(c, endOfText));
      const __m256i sd = _mm256_or_si256(_mm256_cmpeq_epi8(d, cr), _mm256_cmpeq_epi8(d, endOfText));
      const __m256i la = _mm256_cmpeq_epi8(a, lineFeed), lb = _mm256_cmpeq_epi8(b, lineFeed);
      const __m256i lc = _mm256_cmpeq_epi8(c, lineFeed), ld = _mm256_cmpeq_epi8(d, lineFeed);
      const __m256i any = _mm256_or_si256(_mm256_or_si256(sa, sb), _mm256_or_si256(sc, sd));
      if (!_mm256_testz_si256(any, any)) {
        const std::uint64_t low = wideBits(sa) | wideBits(sb) << 32;
        const std::uint64_t high = wideBits(sc) | wideBits(sd) << 32;
        const bool inLow = low != 0;
        const int at = __builtin_ctzll(inLow ? low : high);
        const std::uint64_t feeds = inLow ? wideBits(la) | wideBits(lb) << 32 : wideBits(lc) | wideBits(ld) << 32;
        const std::size_t whole = inLow ? 0 : __builtin_popcountll(wideBits(la) | wideBits(lb) << 32);
        const std::uint64_t before = feeds & ((std::uint64_t{1} << at) - 1);
        n += whole + static_cast<std::size_t>(__builtin_popcountll(before));
        const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
        n += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) + static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) + static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
        return {k + (inLow ? 0 : 64) + static_cast<std::size_t>(at), n};
      }
      counts = _mm256_sub_epi8(counts, _mm256_add_epi8(_mm256_add_epi8(la, lb), _mm256_add_epi8(lc, ld)));
    }
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    n += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) + static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
         static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) + static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
  }
  const LineRun rest = lineRunBySse2(bytes.substr(k));
  return {k + rest.end, n + rest.lineFeeds};
}
#endif

LineRun lineRunByWords(std::string_view bytes) { return lineRunByBytes(bytes, 0, 0); }

// Whether the system keeps the AVX registers across a switch of threads:
// XCR0 holds the SSE and the AVX state.
[[gnu::target("xsave")]] bool systemKeepsAvx() { return (_xgetbv(0) & 0x6) == 0x6; }

// Whether the processor has AVX2 and the system keeps its registers, asked
// the first time a search runs, not when the program starts: the compiler's
// own check (__builtin_cpu_supports) asks the processor in a constructor of
// every program that links it, and on a virtual machine each question
// leaves it, where a run of the solver on a small test may need no search.
bool hasAvx2() {
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
    if (!systemKeepsAvx()) return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
  }();
  return has;
}
#endif

}  // namespace

#ifdef SOLVER_X86_64_VECTORS
std::size_t findLineBreakOrEndOfText(std::string_view bytes) {
  return hasAvx2() ? findByAvx2<LineBreak>(bytes) : findBySse2<LineBreak>(bytes);
}
std::size_t findSeparatorRunEnd(std::string_view bytes) {
  return hasAvx2() ? findByAvx2<SeparatorRunEnd>(bytes) : findBySse2<SeparatorRunEnd>(bytes);
}
std::size_t findControl(std::string_view bytes) {
  return hasAvx2() ? findByAvx2<Control>(bytes) : findBySse2<Control>(bytes);
}
std::size_t findNonBlank(std::string_view bytes) {
  return hasAvx2() ? findByAvx2<NonBlank>(bytes) : findBySse2<NonBlank>(bytes);
}
std::size_t countByte(std::string_view bytes, char c) { return hasAvx2() ? countByAvx2(bytes, c) : countBySse2(bytes, c); }
LineRun findLineRun(std::string_view bytes) { return hasAvx2() ? lineRunByAvx2(bytes) : lineRunBySse2(bytes); }
#else
std::size_t findLineBreakOrEndOfText(std::string_view bytes) { return findByWords<LineBreak>(bytes); }
std::size_t findSeparatorRunEnd(std::string_view bytes) { return findByWords<SeparatorRunEnd>(bytes); }
std::size_t findControl(std::string_view bytes) { return findByWords<Control>(bytes); }
std::size_t findNonBlank(std::string_view bytes) { return findByWords<NonBlank>(bytes); }
std::size_t countByte(std::string_view bytes, char c) { return countByBytes(bytes, c); }
LineRun findLineRun(std::string_view bytes) { return lineRunByWords(bytes); }
#endif

std::span<const ByteSearch> byteSearches() {
  // Static, not a vector: the solver links this unit, and needs no heap.
  static constexpr ByteSearch kSearches[] = {
#ifdef SOLVER_X86_64_VECTORS
      {"avx2", findByAvx2<LineBreak>, findByAvx2<SeparatorRunEnd>, findByAvx2<Control>, findByAvx2<NonBlank>,
       countByAvx2, lineRunByAvx2},
      {"sse2", findBySse2<LineBreak>, findBySse2<SeparatorRunEnd>, findBySse2<Control>, findBySse2<NonBlank>,
       countBySse2, lineRunBySse2},
#endif
      {"words", findByWords<LineBreak>, findByWords<SeparatorRunEnd>, findByWords<Control>, findByWords<NonBlank>,
       countByBytes, lineRunByWords},
  };
#ifdef SOLVER_X86_64_VECTORS
  return std::span(kSearches).subspan(hasAvx2() ? 0 : 1);
#else
  return kSearches;
#endif
}

}  // namespace solver
