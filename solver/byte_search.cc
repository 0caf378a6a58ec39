#include "solver/byte_search.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define SOLVER_X86_64_VECTORS 1
#endif

namespace solver {
namespace {

// CR (0x0D), LF (0x0A) and 0x1A are all at most 0x1A, and text seldom holds
// such bytes: a block of bytes all above it holds none of the three, which
// one minimum over the block tells. LF and 0x1A differ only in the bit 0x10,
// and no other byte becomes 0x1A when that bit is set.
constexpr unsigned char kHighest = 0x1A;
constexpr unsigned char kFoldBit = 0x10;

bool isHit(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == '\r' || (b | kFoldBit) == kHighest;
}

std::size_t findByBytes(std::string_view bytes, std::size_t k) {
  while (k < bytes.size() && !isHit(bytes[k])) ++k;
  return k;
}

// Eight bytes at a time, on every machine: the subtraction borrows into a
// byte's high bit only when some byte of the word is below kHighest + 1.
std::size_t findByWords(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  std::size_t k = 0;
  for (; bytes.size() - k >= 8; k += 8) {
    std::uint64_t x;
    std::memcpy(&x, bytes.data() + k, sizeof x);
    if (((x - kOnes * (kHighest + 1)) & ~x & (kOnes * 0x80)) == 0) continue;
    const std::size_t in = findByBytes({bytes.data(), k + 8}, k);
    if (in < k + 8) return in;
  }
  return findByBytes(bytes, k);
}

#ifdef SOLVER_X86_64_VECTORS
// 64 bytes a step with SSE2, which every x86-64 processor has.
std::size_t findBySse2(std::string_view bytes) {
  const __m128i highest = _mm_set1_epi8(static_cast<char>(kHighest));
  const __m128i fold = _mm_set1_epi8(static_cast<char>(kFoldBit));
  const __m128i cr = _mm_set1_epi8('\r');
  const char* const p = bytes.data();
  std::size_t k = 0;
  for (; bytes.size() - k >= 64; k += 64) {
    __m128i v[4];
    for (int i = 0; i < 4; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 16 * i));
    const __m128i least = _mm_min_epu8(_mm_min_epu8(v[0], v[1]), _mm_min_epu8(v[2], v[3]));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(least, highest), highest)) == 0) continue;
    for (int i = 0; i < 4; ++i) {
      const __m128i hit =
          _mm_or_si128(_mm_cmpeq_epi8(v[i], cr), _mm_cmpeq_epi8(_mm_or_si128(v[i], fold), highest));
      const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
      if (bits != 0) return k + 16 * static_cast<std::size_t>(i) + static_cast<std::size_t>(__builtin_ctz(bits));
    }
  }
  return findByBytes(bytes, k);
}

// 128 bytes a step with AVX2, where the processor has it.
[[gnu::target("avx2")]] std::size_t findByAvx2(std::string_view bytes) {
  const __m256i highest = _mm256_set1_epi8(static_cast<char>(kHighest));
  const __m256i fold = _mm256_set1_epi8(static_cast<char>(kFoldBit));
  const __m256i cr = _mm256_set1_epi8('\r');
  const char* const p = bytes.data();
  std::size_t k = 0;
  for (; bytes.size() - k >= 128; k += 128) {
    __m256i v[4];
    for (int i = 0; i < 4; ++i) v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 32 * i));
    const __m256i least = _mm256_min_epu8(_mm256_min_epu8(v[0], v[1]), _mm256_min_epu8(v[2], v[3]));
    const __m256i low = _mm256_cmpeq_epi8(_mm256_max_epu8(least, highest), highest);
    if (_mm256_testz_si256(low, low)) continue;
    for (int i = 0; i < 4; ++i) {
      const __m256i hit =
          _mm256_or_si256(_mm256_cmpeq_epi8(v[i], cr), _mm256_cmpeq_epi8(_mm256_or_si256(v[i], fold), highest));
      const auto bits = static_cast<unsigned>(_mm256_movemask_epi8(hit));
      if (bits != 0) {
        _mm256_zeroupper();
        return k + 32 * static_cast<std::size_t>(i) + static_cast<std::size_t>(__builtin_ctz(bits));
      }
    }
  }
  // Leaves the wide registers clean before the narrow code that follows.
  _mm256_zeroupper();
  return findBySse2({bytes.data() + k, bytes.size() - k}) + k;
}

// Whether the processor has AVX2 and the system keeps its registers (XCR0
// holds the SSE and AVX state), asked the first time a search runs. The
// solver never runs one, so it asks nothing: the compiler's own check
// (__builtin_cpu_supports) would ask the processor in a constructor of every
// program that links it, and each question leaves a virtual machine.
bool hasAvx2() {
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0x6) != 0x6) return false;
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & bit_AVX2) != 0;
  }();
  return has;
}
#endif

}  // namespace

std::size_t findLineBreakOrEndOfText(std::string_view bytes) {
#ifdef SOLVER_X86_64_VECTORS
  return hasAvx2() ? findByAvx2(bytes) : findBySse2(bytes);
#else
  return findByWords(bytes);
#endif
}

std::span<const ByteSearch> lineBreakSearches() {
  // Static, not a vector: the solver links this unit, and needs no heap.
#ifdef SOLVER_X86_64_VECTORS
  static constexpr ByteSearch kSearches[] = {{"avx2", findByAvx2}, {"sse2", findBySse2}, {"words", findByWords}};
  return std::span(kSearches).subspan(hasAvx2() ? 0 : 1);
#else
  static constexpr ByteSearch kSearches[] = {{"words", findByWords}};
  return kSearches;
#endif
}

}  // namespace solver
