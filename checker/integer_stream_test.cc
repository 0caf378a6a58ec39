/*
 * Runs IntegerStream on real files and compares what its reads return with lists of optional
 * numbers. The fixture makes a temporary file when a test starts and removes it at the end;
 * readFrom fills that file, opens a stream on it through a buffer of a chosen size and collects
 * the reads. A table of byte strings goes through several buffer sizes, so that refills fall
 * inside numbers and runs. Other tests cover the white space set, out-of-range values, paths that
 * must not open, and a link planted in the temporary folder.
 */
#include "checker/integer_stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace checker {
namespace {

using Numbers = std::vector<std::optional<std::int32_t>>;
constexpr auto kFail = std::nullopt;

// The name in UTF-8, as the stream takes it on every system.
std::string utf8(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  // The iterator pair copies the char8_t units one by one into chars, since a u8string does not
  // convert to a string.
  return {name.begin(), name.end()};
}

// A new file of the test's own in the temporary folder: its name cannot be
// guessed, and it is made only where no file or link stands.
std::filesystem::path newTempFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "integer-stream-XXXXXX").string();
  // mkstemp creates the file and writes the chosen name over the X's, so pattern must be writable
  // and holds the real path afterwards.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return pattern;
}

class IntegerStreamTest : public ::testing::Test {
 protected:
  IntegerStreamTest() : path_(newTempFile()) {}
  ~IntegerStreamTest() override { std::filesystem::remove(path_); }

  // Reads `count` numbers from a file holding `bytes`, through a buffer of
  // `bufferSize` bytes.
  Numbers readFrom(const std::string& bytes, std::size_t count, std::size_t bufferSize) {
    // The temporary ofstream closes at the end of this statement, so the bytes are in the file
    // before the stream opens it. Opening truncates, which lets one file serve many calls.
    std::ofstream(path_, std::ios::binary) << bytes;
    IntegerStream stream(bufferSize);
    EXPECT_TRUE(stream.open(utf8(path_).c_str()));
    Numbers got;
    for (std::size_t i = 0; i < count; ++i) got.push_back(stream.read());
    return got;
  }

  std::filesystem::path path_;
};

struct ReadCase {
  // The length of numbers sets how many reads are made: without a closing kFail, nothing is
  // checked after the last number.
  std::string bytes;
  Numbers numbers;
};

TEST_F(IntegerStreamTest, ReadsLikeFormattedExtraction) {
  // Longer than the small buffers: at 64 bytes, 300 leading zeros fill four buffers and 44 bytes
  // of a fifth.
  const std::string zeros(300, '0');
  const std::string blanks(300, ' ');
  // Some literals are split because a hex escape takes in following hex digits: "\x804" would be
  // one escape. The NUL case gives its length, or the string would end at the NUL.
  const ReadCase cases[] = {
      {"4 1", {4, 1, kFail}},
      {"4 1\r\n", {4, 1, kFail}},
      {" \t\r\n\v\f4\f\v\n\r\t 1", {4, 1, kFail}},
      {"+4 01 -0", {4, 1, 0}},
      {"-3\n2", {-3, 2, kFail}},
      {"2147483647 -2147483648", {INT_MAX, INT_MIN, kFail}},
      {zeros + "4 -" + zeros + "1", {4, -1, kFail}},
      {blanks + "4" + blanks + "1", {4, 1, kFail}},
      {"12a 3", {12, kFail, kFail}},
      {"1.0", {1, kFail, kFail}},
      {"1-", {1, kFail}},
      {"1/0", {1, kFail}},
      {"0x10", {0, kFail}},
      {"", {kFail, kFail}},
      {"   \r\n", {kFail}},
      {"+", {kFail}},
      {"- 1", {kFail, kFail}},
      {"++1", {kFail}},
      {"2147483648 1", {kFail, kFail}},
      {"-2147483649", {kFail}},
      {"4294967297", {kFail}},
      {"99999999999999999999", {kFail}},
      {"NaN", {kFail}},
      {"inf", {kFail}},
      {std::string("\0" "4", 2), {kFail}},
      {"\x80" "4", {kFail}},
      {"\xEF\xBB\xBF" "4 1", {kFail, kFail}},
      {"4\x1A" "1", {4, kFail}},
      {"4 1 7 8", {4, 1, 7, 8}},
  };
  for (const ReadCase& c : cases) {
    // A buffer of 1 refills between a sign and its digits; 64 and 65 sit at the run functions'
    // 64-byte step and just past it.
    for (const std::size_t bufferSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                                         std::size_t{65}, IntegerStream::kDefaultBufferSize}) {
      EXPECT_EQ(readFrom(c.bytes, c.numbers.size(), bufferSize), c.numbers)
          << "bytes: \"" << c.bytes << "\", buffer of " << bufferSize;
    }
  }
}

TEST_F(IntegerStreamTest, WhiteSpaceIsExactlyBlankTabCrLfVtFf) {
  // Every control byte, the blank and the bytes beside the set's edges,
  // before the first number and between the two.
  std::vector<unsigned char> bytes;
  for (unsigned b = 0x00; b <= 0x20; ++b) bytes.push_back(static_cast<unsigned char>(b));
  for (const unsigned char b : {0x7F, 0x80, 0x85, 0xA0, 0xFF}) bytes.push_back(b);
  for (const unsigned char b : bytes) {
    // Spelled out instead of calling isSpace, so that the expectation does not depend on the code
    // under test.
    const bool space = b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '\v' || b == '\f';
    const std::string c(1, static_cast<char>(b));
    EXPECT_EQ(readFrom("4" + c + "1", 2, IntegerStream::kDefaultBufferSize), (space ? Numbers{4, 1} : Numbers{4, kFail}))
        << "byte " << unsigned{b} << " between";
    EXPECT_EQ(readFrom(c + "4", 1, IntegerStream::kDefaultBufferSize), (space ? Numbers{4} : Numbers{kFail}))
        << "byte " << unsigned{b} << " before";
  }
}

TEST_F(IntegerStreamTest, ValueOutOfRangeFailsTheStreamForGood) {
  // Nine nines still fit, the tenth passes 2147483647, so the first read fails within its first
  // 16-byte buffer.
  std::ofstream(path_, std::ios::binary) << std::string(1 << 20, '9') << " 4 1";
  IntegerStream stream(16);
  ASSERT_TRUE(stream.open(utf8(path_).c_str()));
  EXPECT_EQ(stream.read(), kFail);
  EXPECT_EQ(stream.read(), kFail);
}

TEST_F(IntegerStreamTest, CannotOpenAMissingFileOrADirectory) {
  IntegerStream missing;
  EXPECT_FALSE(missing.open((utf8(path_) + "-missing").c_str()));
  IntegerStream directory;
  EXPECT_FALSE(directory.open(utf8(std::filesystem::temp_directory_path()).c_str()));
}

// Another user of a shared temporary folder may plant a link under a name
// the tests would use; the tests' files never write through it.
TEST(IntegerStreamTestFiles, ANameTakenByALinkIsNotWrittenThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links in the temporary folder";
#endif
  const std::filesystem::path victim = newTempFile();
  std::ofstream(victim, std::ios::binary) << "keep";
  const std::filesystem::path planted =
      std::filesystem::temp_directory_path() / ("integer-stream-" + std::to_string(::getpid()));
  std::filesystem::create_symlink(victim, planted);
  // Overriding the pure virtual TestBody lets the fixture be built by hand, while the link stands;
  // the using declaration makes the protected readFrom callable.
  struct Probe : IntegerStreamTest {
    using IntegerStreamTest::readFrom;
    void TestBody() override {}
  };
  EXPECT_EQ(Probe().readFrom("4 1", 2, 64), (Numbers{4, 1}));
  std::filesystem::remove(planted);
  std::ifstream kept(victim, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  std::filesystem::remove(victim);
}

}  // namespace
}  // namespace checker
