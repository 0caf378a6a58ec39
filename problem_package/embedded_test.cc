#include "problem_package/embedded_files.h"

#include <gtest/gtest.h>

#include <string>

namespace problem_package {
namespace {

// A look-up gives the caller what it found, or nothing: a file the program
// lacks ends no process, and carriedFile names it on standard error.
TEST(EmbeddedFiles, AFileTheProgramLacksIsNothingToItsCaller) {
  const struct {
    const char* path;
    const char* starts;  // the bytes begin so; null: the program lacks it
    const char* said;
  } rows[] = {
      {"examples/pairs.txt", "3\r\n1 2\r\n", ""},
      {"single/checker-icpc.cc", "// ", ""},
      {"examples/none.txt", nullptr, "problem-package: examples/none.txt is missing from the program\n"},
  };
  for (const auto& r : rows) {
    const std::optional<std::string_view> found = embedded(r.path);
    EXPECT_EQ(found.has_value(), r.starts != nullptr) << r.path;
    testing::internal::CaptureStderr();
    const std::optional<std::string> carried = carriedFile(r.path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.said) << r.path;
    if (!r.starts) {
      EXPECT_EQ(carried, std::nullopt) << r.path;
      continue;
    }
    EXPECT_TRUE(found->starts_with(r.starts)) << r.path;
    EXPECT_EQ(carried, std::string(*found)) << r.path;
  }
}

}  // namespace
}  // namespace problem_package
