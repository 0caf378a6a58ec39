#include "checker/byte_runs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace checker {
namespace {

// The reference: a byte at a time.
std::size_t plainRun(bool spaces, const std::string& bytes, std::size_t n) {
  std::size_t i = 0;
  while (i < n && (spaces ? isSpace(static_cast<unsigned char>(bytes[i])) : bytes[i] == '0')) ++i;
  return i;
}

constexpr RunForm kForms[] = {RunForm::kPlain, RunForm::kSse2, RunForm::kAvx2};

// Every byte value at every position of two 64-byte steps and the 16-byte
// and single-byte tails after them, in runs of each kind, through each form
// this processor has; the run is also cut at every length around the byte,
// so that it meets the end of what it may read in every place.
TEST(ByteRuns, EveryFormMeasuresRunsAsThePlainLoop) {
  const struct {
    bool spaces;
    char fill;
  } runs[] = {{true, ' '}, {true, '\t'}, {true, '\r'}, {false, '0'}};
  for (const RunForm form : kForms) {
    if (!isAvailable(form)) continue;
    for (const auto& run : runs) {
      for (std::size_t at = 0; at < 64 * 2 + 16 + 3; ++at) {
        for (unsigned value = 0; value < 256; ++value) {
          std::string bytes(at + 70, run.fill);
          bytes[at] = static_cast<char>(value);
          const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
          for (const std::size_t n : {at, at + 1, bytes.size()}) {
            const std::size_t got = run.spaces ? spaceRun(form, p, n) : zeroRun(form, p, n);
            ASSERT_EQ(got, plainRun(run.spaces, bytes, n))
                << "form " << static_cast<int>(form) << ", fill " << int{run.fill} << ", byte " << value << " at "
                << at << ", " << n << " bytes";
          }
        }
      }
    }
  }
}

// A run never looks past the bytes it is given: what follows them ends no run.
TEST(ByteRuns, StopAtTheEndOfWhatTheyAreGiven) {
  for (const RunForm form : kForms) {
    if (!isAvailable(form)) continue;
    for (std::size_t n = 0; n <= 200; ++n) {
      const std::string spaces = std::string(n, ' ') + std::string(64, 'x');
      const std::string zeros = std::string(n, '0') + std::string(64, 'x');
      EXPECT_EQ(spaceRun(form, reinterpret_cast<const unsigned char*>(spaces.data()), n), n) << n;
      EXPECT_EQ(zeroRun(form, reinterpret_cast<const unsigned char*>(zeros.data()), n), n) << n;
    }
  }
}

TEST(ByteRuns, TheChosenFormIsAvailable) {
  EXPECT_TRUE(isAvailable(RunForm::kPlain));
  const std::string bytes = std::string(100, ' ') + "4";
  EXPECT_EQ(spaceRun(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 100u);
}

}  // namespace
}  // namespace checker
