#include "checker/byte_runs.h"

#include <cstdint>
#include <iterator>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace checker {
namespace {

std::size_t plainSpaceRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && isSpace(p[i])) ++i;
  return i;
}

std::size_t plainZeroRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && p[i] == '0') ++i;
  return i;
}

using Run = std::size_t (*)(const unsigned char*, std::size_t);

#if defined(__x86_64__)

// Each form tests 64 bytes a step: blanks first, the usual padding, with one
// compare a vector; a step that holds anything else is tested in full, and
// the run's exact end is found from the mask of bytes that end it. What is
// left, less than a step, goes 16 bytes and then a byte at a time. A whole
// step of the run is marked likely, so that the loop goes on with one taken
// branch a step: laid out with two, it ran at a third of the speed.

// The place of the first byte that ends a run, from the mask of those bytes
// (never 0): its lowest set bit.
std::size_t firstEnd(std::uint32_t ends) { return static_cast<std::size_t>(__builtin_ctz(ends)); }
std::size_t firstEnd(std::uint64_t ends) { return static_cast<std::size_t>(__builtin_ctzll(ends)); }

// A bit for each of 16 bytes that is not white space: neither a blank nor,
// counted from tab, among the five control bytes tab to CR.
std::uint32_t notSpace16(__m128i v) {
  const __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
  const __m128i fromTab = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
  return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(blank, control))) & 0xFFFF;
}

std::uint32_t notZero16(__m128i v) {
  return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('0')))) & 0xFFFF;
}

__m128i load16(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The 16-byte tail of a run, then the plain loop.
template <std::uint32_t (*Ends)(__m128i), Run Plain>
std::size_t tail16(const unsigned char* p, std::size_t i, std::size_t n) {
  for (; i + 16 <= n; i += 16) {
    if (const std::uint32_t ends = Ends(load16(p + i))) return i + firstEnd(ends);
  }
  return i + Plain(p + i, n - i);
}

std::size_t sse2SpaceRun(const unsigned char* p, std::size_t n) {
  const __m128i blank = _mm_set1_epi8(' ');
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m128i a = load16(p + i), b = load16(p + i + 16), c = load16(p + i + 32), d = load16(p + i + 48);
    const __m128i blanks = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, blank), _mm_cmpeq_epi8(b, blank)),
                                         _mm_and_si128(_mm_cmpeq_epi8(c, blank), _mm_cmpeq_epi8(d, blank)));
    if (__builtin_expect(_mm_movemask_epi8(blanks) == 0xFFFF, 1)) continue;
    const std::uint64_t ends = std::uint64_t{notSpace16(a)} | std::uint64_t{notSpace16(b)} << 16 |
                               std::uint64_t{notSpace16(c)} << 32 | std::uint64_t{notSpace16(d)} << 48;
    if (ends != 0) return i + firstEnd(ends);
  }
  return tail16<notSpace16, plainSpaceRun>(p, i, n);
}

std::size_t sse2ZeroRun(const unsigned char* p, std::size_t n) {
  const __m128i zero = _mm_set1_epi8('0');
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m128i a = load16(p + i), b = load16(p + i + 16), c = load16(p + i + 32), d = load16(p + i + 48);
    const __m128i zeros = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero)),
                                        _mm_and_si128(_mm_cmpeq_epi8(c, zero), _mm_cmpeq_epi8(d, zero)));
    if (__builtin_expect(_mm_movemask_epi8(zeros) == 0xFFFF, 1)) continue;
    const std::uint64_t ends = std::uint64_t{notZero16(a)} | std::uint64_t{notZero16(b)} << 16 |
                               std::uint64_t{notZero16(c)} << 32 | std::uint64_t{notZero16(d)} << 48;
    return i + firstEnd(ends);
  }
  return tail16<notZero16, plainZeroRun>(p, i, n);
}

// AVX2: the same with 32-byte vectors, for processors that report it.
__attribute__((target("avx2"))) std::uint32_t notSpace32(__m256i v) {
  const __m256i blank = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' '));
  const __m256i fromTab = _mm256_sub_epi8(v, _mm256_set1_epi8('\t'));
  const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(fromTab, _mm256_set1_epi8(4)), fromTab);
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(blank, control)));
}

__attribute__((target("avx2"))) std::uint32_t notZero32(__m256i v) {
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('0'))));
}

__attribute__((target("avx2"))) __m256i load32(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) std::size_t avx2SpaceRun(const unsigned char* p, std::size_t n) {
  const __m256i blank = _mm256_set1_epi8(' ');
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a = load32(p + i), b = load32(p + i + 32);
    const __m256i blanks = _mm256_and_si256(_mm256_cmpeq_epi8(a, blank), _mm256_cmpeq_epi8(b, blank));
    if (__builtin_expect(_mm256_movemask_epi8(blanks) == -1, 1)) continue;
    const std::uint64_t ends = std::uint64_t{notSpace32(a)} | std::uint64_t{notSpace32(b)} << 32;
    if (ends != 0) return i + firstEnd(ends);
  }
  return tail16<notSpace16, plainSpaceRun>(p, i, n);
}

__attribute__((target("avx2"))) std::size_t avx2ZeroRun(const unsigned char* p, std::size_t n) {
  const __m256i zero = _mm256_set1_epi8('0');
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a = load32(p + i), b = load32(p + i + 32);
    const __m256i zeros = _mm256_and_si256(_mm256_cmpeq_epi8(a, zero), _mm256_cmpeq_epi8(b, zero));
    if (__builtin_expect(_mm256_movemask_epi8(zeros) == -1, 1)) continue;
    const std::uint64_t ends = std::uint64_t{notZero32(a)} | std::uint64_t{notZero32(b)} << 32;
    return i + firstEnd(ends);
  }
  return tail16<notZero16, plainZeroRun>(p, i, n);
}

bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

constexpr Run kSpaceRuns[] = {plainSpaceRun, sse2SpaceRun, avx2SpaceRun};
constexpr Run kZeroRuns[] = {plainZeroRun, sse2ZeroRun, avx2ZeroRun};
constexpr RunForm kBest[] = {RunForm::kSse2, RunForm::kAvx2};

#else

constexpr Run kSpaceRuns[] = {plainSpaceRun};
constexpr Run kZeroRuns[] = {plainZeroRun};
bool hasAvx2() { return false; }
constexpr RunForm kBest[] = {RunForm::kPlain, RunForm::kPlain};

#endif

// The best form this processor has, chosen once.
RunForm best() {
  static const RunForm form = kBest[hasAvx2() ? 1 : 0];
  return form;
}

}  // namespace

bool isAvailable(RunForm form) {
  return static_cast<std::size_t>(form) < std::size(kSpaceRuns) && (form != RunForm::kAvx2 || hasAvx2());
}

std::size_t spaceRun(RunForm form, const unsigned char* p, std::size_t n) {
  return kSpaceRuns[static_cast<std::size_t>(form)](p, n);
}

std::size_t zeroRun(RunForm form, const unsigned char* p, std::size_t n) {
  return kZeroRuns[static_cast<std::size_t>(form)](p, n);
}

std::size_t spaceRun(const unsigned char* p, std::size_t n) {
  static const Run run = kSpaceRuns[static_cast<std::size_t>(best())];
  return run(p, n);
}

std::size_t zeroRun(const unsigned char* p, std::size_t n) {
  static const Run run = kZeroRuns[static_cast<std::size_t>(best())];
  return run(p, n);
}

}  // namespace checker
