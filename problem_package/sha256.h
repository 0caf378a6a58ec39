// SHA-256 of a byte string, as lowercase hexadecimal: the hash that
// sha256sum prints, so that a package's manifest can be checked with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace problem_package {

// How the blocks are mixed: the portable code, or the processor's SHA
// instructions (x86 SHA extensions), which give the same hash about six
// times as fast. By default the fastest this machine runs.
enum class Sha256Path { kPortable, kShaInstructions };

// Whether this machine runs the path.
bool sha256Runs(Sha256Path path);

// The hash of bytes given in any number of pieces.
class Sha256 {
 public:
  Sha256();
  // Through the path given, which this machine must run (sha256Runs).
  explicit Sha256(Sha256Path path);
  void add(std::string_view bytes);
  // The hash of every byte added; the object is spent.
  std::string hex();

  // Mixes whole 64-byte blocks into the state.
  using MixBlocks = void (*)(std::array<std::uint32_t, 8>& state, const unsigned char* blocks, std::size_t count);

 private:
  MixBlocks mix_;
  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  unsigned char block_[64] = {};
  std::size_t inBlock_ = 0;
  std::uint64_t size_ = 0;
};

std::string sha256Hex(std::string_view bytes);

}  // namespace problem_package
