#include "problem_package/zip_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace problem_package {
namespace {

// The end record's count of entries is 16 bits: the most a zip without
// zip64 records holds is written, one more is refused, never wrapped.
TEST(ZipWriter, CountsItsEntriesOrRefusesThemNeverWraps) {
  ZipWriter zip;
  for (int i = 0; i < 0xFFFE; ++i) zip.add(std::to_string(i), "");
  const std::string whole = zip.finish();
  const auto at = [&](std::size_t fromEnd) { return static_cast<unsigned char>(whole[whole.size() - fromEnd]); };
  EXPECT_EQ(at(12) | at(11) << 8, 0xFFFE);  // entries in all
  zip.add("one more", "");
  EXPECT_THROW(zip.finish(), std::length_error);
}

}  // namespace
}  // namespace problem_package
