#include "problem_package/sha256.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define PROBLEM_PACKAGE_SHA_INSTRUCTIONS 1
#endif

namespace problem_package {
namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Mixes one 64-byte block into the state, in portable code.
void mixOne(std::array<std::uint32_t, 8>& state, const unsigned char* block) {
  std::array<std::uint32_t, 64> w;
  for (int i = 0; i < 16; ++i) {
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, h] = state;
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const std::uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i) state[i] += add[i];
}

void mixPortable(std::array<std::uint32_t, 8>& state, const unsigned char* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) mixOne(state, blocks + 64 * i);
}

#ifdef PROBLEM_PACKAGE_SHA_INSTRUCTIONS
bool hasShaInstructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = c & bit_SSSE3, sse41 = c & bit_SSE4_1;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return ssse3 && sse41 && (b & bit_SHA);
}

// The same mixing through the SHA instructions. They keep the eight words
// as two vectors, ABEF and CDGH (a in the highest lane); sha256rnds2 makes
// two rounds from the two message words plus round constants in the low
// half of its third operand, sha256msg1 and sha256msg2 the next four words
// of the message schedule from the sixteen before them.
__attribute__((target("sha,sse4.1,ssse3"))) void mixShaInstructions(std::array<std::uint32_t, 8>& state,
                                                                   const unsigned char* blocks, std::size_t count) {
  // Each 32-bit word of a block is big-endian.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (std::size_t n = 0; n < count; ++n, blocks += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i w[4];  // words 4i to 4i+3 of the schedule, at w[i % 4]
    for (int i = 0; i < 16; ++i) {
      __m128i& words = w[i % 4];
      if (i < 4) {
        words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byteSwap);
      } else {
        // w[t] = w[t-16] + s0(w[t-15]) + w[t-7] + s1(w[t-2]), four at a time.
        const __m128i& last = w[(i + 3) % 4];
        const __m128i sevenBack = _mm_alignr_epi8(last, w[(i + 2) % 4], 4);
        words = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(words, w[(i + 1) % 4]), sevenBack), last);
      }
      __m128i message = _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * i])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
      message = _mm_shuffle_epi32(message, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}
#endif

Sha256::MixBlocks mixFor(Sha256Path path) {
#ifdef PROBLEM_PACKAGE_SHA_INSTRUCTIONS
  if (path == Sha256Path::kShaInstructions) return mixShaInstructions;
#endif
  (void)path;
  return mixPortable;
}

}  // namespace

bool sha256Runs(Sha256Path path) {
#ifdef PROBLEM_PACKAGE_SHA_INSTRUCTIONS
  static const bool shaInstructions = hasShaInstructions();
  if (path == Sha256Path::kShaInstructions) return shaInstructions;
#endif
  return path == Sha256Path::kPortable;
}

Sha256::Sha256()
    : mix_(mixFor(sha256Runs(Sha256Path::kShaInstructions) ? Sha256Path::kShaInstructions : Sha256Path::kPortable)) {}

Sha256::Sha256(Sha256Path path) : mix_(mixFor(path)) {}

void Sha256::add(std::string_view bytes) {
  size_ += bytes.size();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t n = bytes.size(); n > 0;) {
    if (inBlock_ == 0 && n >= sizeof block_) {  // whole blocks straight from the bytes
      const std::size_t blocks = n / sizeof block_;
      mix_(state_, p, blocks);
      p += blocks * sizeof block_;
      n -= blocks * sizeof block_;
      continue;
    }
    const std::size_t take = std::min(n, sizeof block_ - inBlock_);
    std::memcpy(block_ + inBlock_, p, take);
    inBlock_ += take;
    p += take;
    n -= take;
    if (inBlock_ == sizeof block_) {
      mix_(state_, block_, 1);
      inBlock_ = 0;
    }
  }
}

std::string Sha256::hex() {
  // A 1 bit, zeros, and the length in bits at the end of the last block.
  const std::uint64_t bits = size_ * 8;
  const unsigned char one = 0x80;
  add({reinterpret_cast<const char*>(&one), 1});
  while (inBlock_ != 56) add({"", 1});
  for (int shift = 56; shift >= 0; shift -= 8) {
    const char byte = static_cast<char>(bits >> shift);
    add({&byte, 1});
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint32_t word : state_) {
    for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(word >> shift) & 0xF];
  }
  return hex;
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.add(bytes);
  return hash.hex();
}

}  // namespace problem_package
