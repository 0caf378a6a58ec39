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

}  // namespace
}  // namespace problem_package
