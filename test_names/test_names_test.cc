#include "test_names/test_names.h"

#include <gtest/gtest.h>

#include <string>

namespace test_names {
namespace {

constexpr const char* kTaken = nullptr;
constexpr const char* kNotPlain =
    "a test's name takes only letters, digits, '_', '-' and '.', and starts with neither '.' nor '-'";
constexpr const char* kTooLong = "a test's name is at most 200 bytes long";
constexpr const char* kDevice = "the name is one Windows keeps for a device";

TEST(TestNames, TakeOnlyANameEveryJudgeCanKeepAsAFile) {
  const struct {
    std::string name;
    const char* fault;
  } cases[] = {
      {"tree1", kTaken},
      {"a-b_c.d", kTaken},
      {"Zz09", kTaken},
      {std::string(200, 'a'), kTaken},
      {std::string(201, 'a'), kTooLong},
      {"", kNotPlain},
      {".b", kNotPlain},
      {"a b", kNotPlain},
      {"a/b", kNotPlain},
      {"caf\xC3\xA9", kNotPlain},
      // A name that starts with '-' reads as an option to a command run on
      // the file (rm, a validator's command line).
      {"-rf", kNotPlain},
      {"--help", kNotPlain},
      {"-", kNotPlain},
      // Windows opens the device, whatever the extension and the case.
      {"con", kDevice},
      {"Con.x.y", kDevice},
      {"PRN", kDevice},
      {"aux", kDevice},
      {"nul", kDevice},
      {"COM0", kDevice},
      {"com1", kDevice},
      {"COM9", kDevice},
      {"lpt0", kDevice},
      {"LPT9", kDevice},
      {"COM\xC2\xB9", kDevice},
      {"com\xC2\xB2", kDevice},
      {"LPT\xC2\xB3", kDevice},
      {"CONIN$", kDevice},
      {"conout$.txt", kDevice},
      // Only those: a longer or shorter name is a file.
      {"COM10", kTaken},
      {"COM", kTaken},
      {"LPT1x", kTaken},
      {"NULL", kTaken},
      {"console", kTaken},
      {"com\xC2\xB4", kNotPlain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* fault = testNameFault(c.name);
    EXPECT_EQ(fault ? std::string(fault) : "taken", c.fault ? std::string(c.fault) : "taken");
  }
}

// The letters' ends and the bytes beside them: only A-Z change.
TEST(TestNames, FoldOnlyTheLettersOfEachCase) { EXPECT_EQ(foldedName("@AZ[`az{09_-."), "@az[`az{09_-."); }

}  // namespace
}  // namespace test_names
