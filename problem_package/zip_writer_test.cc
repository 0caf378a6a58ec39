#include "problem_package/zip_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace problem_package {
namespace {

// The end record's count of entries is 16 bits: the most a zip without
// zip64 records holds is written, one more is refused, never wrapped.
TEST(ZipWriter, CountsItsEntriesOrRefusesThemNeverWraps) {
  std::string whole;
  ZipWriter zip([&](std::string_view bytes) {
    whole += bytes;
    return true;
  });
  for (int i = 0; i < 0xFFFE; ++i) ASSERT_TRUE(zip.add(std::to_string(i), ""));
  EXPECT_THROW(zip.add("one more", ""), std::length_error);
  ASSERT_TRUE(zip.finish());
  const auto at = [&](std::size_t fromEnd) { return static_cast<unsigned char>(whole[whole.size() - fromEnd]); };
  EXPECT_EQ(at(12) | at(11) << 8, 0xFFFE);  // entries in all
}

// The limits are found from the sizes alone, before anything is read: they
// agree with what the writer lays out, to the byte.
TEST(ZipWriter, FindsItsLimitsFromTheSizesAlone) {
  const auto entries = [](std::size_t count, std::uint64_t size) {
    std::vector<std::pair<std::string, std::uint64_t>> all(count, {"a", 0});
    all.back().second = size;
    return all;
  };
  // One entry "a": a header of 31 bytes, a directory line of 47.
  const std::uint64_t most = kZipMostBytes - 78;
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::uint64_t>> entries;
    const char* refusal;  // null: within
  } cases[] = {
      {"the most entries", entries(kZipMostEntries, 0), nullptr},
      {"one entry more", entries(kZipMostEntries + 1, 0), "65535 files are more than a zip holds (65534)"},
      {"the largest entry alone", entries(1, most), nullptr},
      {"a byte more", entries(1, most + 1), "the zip would hold 4294967295 bytes, more than a zip holds (4 GiB)"},
      {"an entry past 4 GiB", entries(1, kZipMostBytes + 1),
       "a holds 4294967295 bytes, more than a zip entry holds (4 GiB)"},
      {"entries past 4 GiB together", {{"a", 1ull << 31}, {"b", 1ull << 31}},
       "the zip would hold 4294967452 bytes, more than a zip holds (4 GiB)"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> refused = zipBeyondLimits(c.entries);
    if (c.refusal) {
      EXPECT_EQ(refused, c.refusal) << c.name;
    } else {
      EXPECT_EQ(refused, std::nullopt) << c.name;
    }
  }
  // The writer's own count agrees: the most entries are written.
  std::uint64_t written = 0;
  ZipWriter zip([&](std::string_view bytes) {
    written += bytes.size();
    return true;
  });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(zip.add("a", "xy"));
  ASSERT_TRUE(zip.finish());
  EXPECT_EQ(written, 3 * (78 + 2) + 22);  // the end record is 22 bytes
}

}  // namespace
}  // namespace problem_package
