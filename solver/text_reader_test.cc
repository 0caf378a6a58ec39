#include "solver/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/fake_platform.h"
#include "solver/run_end.h"
#include "solver/text_writer.h"

namespace solver {
namespace {

// Runs a script of operations ('r' reads a number, 's' skips a line, '#'
// counts the reads made so far) over the input, delivered at most `chunk`
// bytes a read, and records each result with the stored code.
std::vector<std::string> trace(const std::string& input, std::size_t chunk, std::string_view script) {
  FakePlatform platform;
  platform.input = input;
  platform.chunk = chunk;
  IoResult ioResult;
  TextReader reader(platform, ioResult);
  std::vector<std::string> results;
  for (const char op : script) {
    if (op == '#') {
      results.push_back(std::to_string(platform.reads) + " reads");
      continue;
    }
    const std::string value = op == 'r' ? std::to_string(reader.readNumber()) : (reader.skipLine(), "skip");
    results.push_back(value + "/" + std::to_string(ioResult.code));
  }
  return results;
}

class TextReaderTest : public ::testing::Test {
 protected:
  // Built on first use, so that a test sets up the fake first.
  TextReader& reader() {
    if (!reader_) reader_.emplace(platform, ioResult);
    return *reader_;
  }
  std::int32_t read() { return reader().readNumber(); }
  void skip() { reader().skipLine(); }

  FakePlatform platform;
  IoResult ioResult;

 private:
  std::optional<TextReader> reader_;
};

struct TokenCase {
  std::string input;
  std::int32_t value;
  std::uint16_t code;
};

TEST_F(TextReaderTest, ReadsOneToken) {
  const TokenCase cases[] = {
      {"  +12\r\n", 12, 0},
      {"-0", 0, 0},
      {"007", 7, 0},
      {"$1f", 31, 0},
      {"-$10", -16, 0},
      {"$FFFFFFFF", -1, 0},
      {"$000000001", 1, 0},
      {"-$80000000", INT_MIN, 0},
      {"$100000000", 0, kInvalidNumber},
      {"2147483647", INT_MAX, 0},
      {"2147483648", 0, kInvalidNumber},
      {"-2147483648", INT_MIN, 0},
      {"-2147483649", 0, kInvalidNumber},
      {"99999999999999999999", 0, kInvalidNumber},
      {"\x01\x1f\t\v5\x20", 5, 0},
      {"5\x1A", 5, 0},
      {"12a", 0, kInvalidNumber},
      {"1.5", 0, kInvalidNumber},
      {"+", 0, kInvalidNumber},
      {"$", 0, kInvalidNumber},
      {"-$", 0, kInvalidNumber},
      {"$G", 0, kInvalidNumber},
      {"--3", 0, kInvalidNumber},
      {"+-3", 0, kInvalidNumber},
      {"1+", 0, kInvalidNumber},
      {"\x80", 0, kInvalidNumber},
      {"7\xff", 0, kInvalidNumber},
      {"5\xb5", 0, kInvalidNumber},  // a digit's low bits under a set high bit
      {"\xb9", 0, kInvalidNumber},
      {"", 0, 0},
      {" \r\n\r\n ", 0, 0},
      {"\x1A" "5", 0, 0},
  };
  // Each token alone, where it runs to the end of the input; and after a
  // first number, with enough bytes after it that the reader sees the whole
  // token in a buffer it has already filled, which takes the inline path.
  for (const TokenCase& c : cases) {
    const std::string result = std::to_string(c.value) + "/" + std::to_string(c.code);
    EXPECT_EQ(trace(c.input, SIZE_MAX, "r"), std::vector<std::string>{result}) << c.input;
    const std::string inBuffer = "0 " + c.input + "\r\n" + std::string(40, ' ');
    EXPECT_EQ(trace(inBuffer, SIZE_MAX, "rr"), (std::vector<std::string>{"0/0", result})) << inBuffer;
  }
}

// Short scripts over one input each, every step's result held.
TEST(TextReaderScripts, ReadsNumbersAndSkipsLines) {
  using Results = std::vector<std::string>;
  const struct {
    const char* what;
    std::string input;
    std::size_t chunk;
    std::string_view script;
    Results results;
  } cases[] = {
      {"numbers across line ends", "3\r\n\r\n4", SIZE_MAX, "rr", {"3/0", "4/0"}},
      {"a token split after 32 bytes", std::string(39, '0') + "5", SIZE_MAX, "rr", {"0/0", "5/0"}},
      // The fake also fails the test on a read past the end.
      {"zero at the end, again and again, without reading again", "8", SIZE_MAX, "rrsrsrs#",
       {"8/0", "0/0", "skip/0", "0/0", "skip/0", "0/0", "skip/0", "2 reads"}},
      {"0x1A stops every operation in front of it", "1 2\x1A 3\r\n4", SIZE_MAX, "rsrsr",
       {"1/0", "skip/0", "0/0", "skip/0", "0/0"}},
      {"a skip discards the rest of the line, to a CR LF or a CR", "1 2 9\r\n3\r4", SIZE_MAX, "rsrsr",
       {"1/0", "skip/0", "3/0", "skip/0", "4/0"}},
      {"an LF alone ends no line", "1\n2\n3\r\n4", SIZE_MAX, "rsr", {"1/0", "skip/0", "4/0"}},
      {"a skip with no CR after it takes all the input", "1\n2\n3\n", SIZE_MAX, "rsr", {"1/0", "skip/0", "0/0"}},
      // The skip fetches the LF that completes the line end.
      {"a line end split across reads is one line end", "1\r\n", 2, "rs#r", {"1/0", "skip/0", "2 reads", "0/0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(trace(c.input, c.chunk, c.script), c.results) << c.what;
}

TEST(TextReaderReadSizes, SameResultsWhateverTheReadSizes) {
  const std::string tokens = "  +12 $1f\r\n-$10 007\r\n1 2 9\r\n" + std::string(39, '0') + "5 6\r\n3\n4\r\n\r\n\r\n" +
                             "-2147483648 2147483647 x\r\r\n8\r";
  const struct {
    std::string input;
    std::string_view script;
  } cases[] = {
      {tokens + "\r\n9", "rrsrrsrsrrrsrsrrsssrrrr"},
      {tokens + "\x1A" "9 9\r\n", "rrsrrsrsrrrsrsrrsssrrrrsr"},
      {tokens + "12a 5\r\n6", "rrsrrsrsrrrsrsrrsssrrrrrsr"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> whole = trace(c.input, SIZE_MAX, c.script);
    for (std::size_t chunk = 1; chunk <= 130; ++chunk) {
      ASSERT_EQ(trace(c.input, chunk, c.script), whole) << chunk << " bytes per read";
    }
  }
  // And the unchunked results are the expected ones: CR CR LF is two line
  // ends, so the third skip takes the line that holds the 8.
  EXPECT_EQ(trace(tokens + "\r\n9", SIZE_MAX, "rrsrrsrsrrrsrsrrsssrrrr"),
            (std::vector<std::string>{"12/0", "31/0", "skip/0", "-16/0", "7/0", "skip/0", "1/0", "skip/0", "0/0",
                                      "5/0", "6/0", "skip/0", "3/0", "skip/0", "-2147483648/0", "2147483647/0",
                                      "skip/0", "skip/0", "skip/0", "9/0", "0/0", "0/0", "0/0"}));
}

// A run of separators that starts a read, of every length up to three
// words, ends at exactly the byte that is no separator or is 0x1A.
TEST(TextReaderSeparatorRuns, EndAtTheFirstByteThatIsNoneOrEndsTheText) {
  const std::string separators = std::string(" \t\r\n\x01\x1F\0", 7) + "\x20";
  const struct {
    std::string stop;
    std::string value;  // the number read there, with the stored code
  } stops[] = {{"7", "7/0"}, {"\x1A", "0/0"}, {"!", "0/106"}, {"\x80", "0/106"}, {"\xFF", "0/106"}, {"", "0/0"}};
  for (std::size_t length = 0; length <= 24; ++length) {
    std::string run;
    for (std::size_t k = 0; k < length; ++k) run += separators[k % separators.size()];
    for (const auto& s : stops) {
      FakePlatform platform;
      // The first read ends after "1 ", so that the run starts the next;
      // blanks follow the stop, so that it may share a word with them.
      platform.input = "1 " + run + s.stop + (s.stop.empty() ? "" : "         9");
      platform.chunks = {2, SIZE_MAX};
      IoResult ioResult;
      TextReader reader(platform, ioResult);
      ASSERT_EQ(reader.readNumber(), 1);
      const std::int32_t value = reader.readNumber();
      EXPECT_EQ(std::to_string(value) + "/" + std::to_string(ioResult.code), s.value)
          << length << " separators, then " << testing::PrintToString(s.stop);
    }
  }
}

// Holds each event to what the reader found in its bytes, a run of
// separators' first control byte and the LFs of a line skip's part before
// its line end, and keeps the first event told wrongly; counts the runs'
// control bytes and the skips' LFs it was told of.
class FoundBytes final : public ReadListener {
 public:
  void separators(std::uint64_t offset, std::string_view bytes, std::size_t firstControl) override {
    if (firstControl != std::min(bytes.find_first_not_of(' '), bytes.size()) && wrong.empty()) {
      wrong = "separators at " + std::to_string(offset) + " told a control byte at " + std::to_string(firstControl);
    }
    if (firstControl < bytes.size()) controls.push_back(offset + firstControl);
  }
  void token(const TokenRead&) override {}
  void lineSkip(const SkipRead& skip) override {
    const std::string_view line = skip.bytes.substr(0, skip.lineEndAt);
    if (skip.lineFeeds != static_cast<std::size_t>(std::count(line.begin(), line.end(), '\n')) && wrong.empty()) {
      wrong = "a line skip at " + std::to_string(skip.offset) + " told " + std::to_string(skip.lineFeeds) + " LFs";
    }
    lineFeeds += skip.lineFeeds;
  }
  void endOfText(std::uint64_t) override {}
  void rest(std::uint64_t, std::string_view) override {}

  std::string wrong;  // empty while every event was told rightly
  std::vector<std::uint64_t> controls;
  std::size_t lineFeeds = 0;
};

// Runs of blanks and lines of LFs long enough to take several of the
// reader's buffers, read a byte, seven bytes or a buffer at a time: the
// reader tells what its own searches found.
TEST(TextReaderListener, TellsARunsFirstControlByteAndASkipsLineFeeds) {
  constexpr std::size_t kLong = 300'000;  // more than two buffers
  std::string lineFeedLines = "5\n";
  for (std::size_t k = 0; lineFeedLines.size() < kLong; ++k) lineFeedLines += "1 2\n";
  const std::size_t lines = (lineFeedLines.size() - 2) / 4;
  const struct {
    const char* what;
    std::string input;
    const char* script;
    std::vector<std::uint64_t> controls;  // the first control byte of each run that has one
    std::size_t lineFeeds;                // passed by line skips
  } cases[] = {
      {"blanks alone", "1 " + std::string(kLong, ' ') + "7", "rr", {}, 0},
      {"a control byte deep in blanks", "1 " + std::string(kLong / 2, ' ') + "\x01" + std::string(kLong / 2, ' ') + "7",
       "rr", {2 + kLong / 2}, 0},
      {"a control byte first", "1\x1F" + std::string(kLong, ' ') + "7", "rr", {1}, 0},
      {"blanks up to 0x1A", "1 " + std::string(kLong, ' ') + "\x1A", "rr", {}, 0},
      {"LF-only lines to a CR", lineFeedLines + "\r\n9", "rsr", {}, 1 + lines},
      {"LF-only lines to 0x1A", lineFeedLines + "\x1A\r\n", "rs", {}, 1 + lines},
      {"LF-only lines to the end of the input", lineFeedLines, "rs", {}, 1 + lines},
      {"a line without an LF", "5 " + std::string(kLong, 'x') + "\r\n", "rs", {}, 0},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
      FakePlatform platform;
      platform.input = c.input;
      platform.chunk = chunk;
      IoResult ioResult;
      TextReader reader(platform, ioResult);
      FoundBytes found;
      SCOPED_TRACE(std::string(c.what) + ", read " + std::to_string(chunk) + " at a time");
      for (const char op : std::string_view(c.script)) op == 'r' ? void(reader.readNumber(&found)) : reader.skipLine(&found);
      EXPECT_EQ(found.wrong, "");
      EXPECT_EQ(found.controls, c.controls);
      EXPECT_EQ(found.lineFeeds, c.lineFeeds);
    }
  }
}

TEST_F(TextReaderTest, LongLineIsSkippedInFewReads) {
  platform.input = "1 " + std::string(1'000'000, 'x') + "\r\n2";
  EXPECT_EQ(read(), 1);
  skip();
  EXPECT_EQ(read(), 2);
  EXPECT_LE(platform.reads, 1'000'000u / (32 * 1024));  // whole buffers, not a few bytes a read
}


// Readers share the process's buffer only one at a time: one made while
// another is alive, or after it is gone, reads its own bytes.
TEST(TextReaderBuffers, ReadersAliveAtOnceKeepTheirOwnBytes) {
  struct Reading {
    // Numbers that fill more than one buffer, so that every reader refills.
    explicit Reading(int from) {
      for (int k = 0; k < 20'000; ++k) platform.input += std::to_string(from + k) + "\r\n";
      reader.emplace(platform, ioResult);
    }
    FakePlatform platform;
    IoResult ioResult;
    std::optional<TextReader> reader;
  };
  Reading first(100'000), second(200'000);
  for (int k = 0; k < 10'000; ++k) {
    ASSERT_EQ(first.reader->readNumber(), 100'000 + k);
    ASSERT_EQ(second.reader->readNumber(), 200'000 + k);
  }
  first.reader.reset();
  Reading third(300'000);
  for (int k = 0; k < 10'000; ++k) {
    ASSERT_EQ(third.reader->readNumber(), 300'000 + k);
    ASSERT_EQ(second.reader->readNumber(), 210'000 + k);
  }
}
TEST_F(TextReaderTest, ReadErrorIsStickyAndEndsTheLine) {
  platform.input = "12 34\r\n56";
  platform.readFault = FakeFault{3, 5};
  EXPECT_EQ(read(), 12);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(ioResult.code, 5);
  skip();
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(ioResult.code, 5);
}

TEST_F(TextReaderTest, TokenCutShortByAReadErrorIsStillConverted) {
  platform.input = "12";
  platform.readFault = FakeFault{1, 5};
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(ioResult.code, 5);
}

TEST_F(TextReaderTest, MalformedTokenCutShortReplacesTheReadError) {
  platform.input = "1a";
  platform.readFault = FakeFault{2, 5};
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(ioResult.code, kInvalidNumber);
}

TEST_F(TextReaderTest, OperationsDoNothingOnceACodeIsStored) {
  // Two bytes a read: a skip that went on would have to read again, which
  // on a pipe that stays open blocks, and on a shared file takes bytes that
  // are not the solver's.
  platform.input = "x 1\r\n2";
  platform.chunk = 2;
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(ioResult.code, kInvalidNumber);
  skip();
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(platform.reads, 1u);
}

// An interrupt is stored, as a failure is: the line's remaining reads do
// nothing, and the check after the line ends the run with 255, writing out
// what was buffered and no report.
TEST_F(TextReaderTest, InterruptIsStoredAndEndsTheRunAtTheCheck) {
  platform.input = "12 34";
  platform.interruptAt = 2;
  IoResult result;
  TextWriter writer(platform, result);
  TextReader input(platform, result);
  writer.writeText("partial");
  EXPECT_EQ(input.readNumber(), 12);  // the bytes that came before the interrupt
  EXPECT_TRUE(result.interrupted);
  EXPECT_EQ(result.code, 0);
  const std::size_t reads = platform.reads;
  EXPECT_EQ(input.readNumber(), 0);
  input.skipLine();
  EXPECT_EQ(platform.reads, reads);
  try {
    checkIo(writer, {0, 1});
    FAIL() << "the run went on after the interrupt";
  } catch (const RunEnded& e) {
    EXPECT_EQ(e.status, 255);
  }
  EXPECT_EQ(platform.output, "partial");
}

// The end of the text is known only once a read has shown it, or the
// reader stands in front of 0x1A; a stored code hides it.
TEST_F(TextReaderTest, KnowsTheEndOfTheTextOnlyOnceItIsThere) {
  const struct {
    const char* name;
    std::string input;
    std::size_t chunk;
    std::string_view script;  // 'r' reads a number, 's' skips a line
    bool atEnd;
  } cases[] = {
      {"before any read", "1 2", SIZE_MAX, "", false},
      {"numbers left", "1 2", SIZE_MAX, "r", false},
      {"the last number taken, blanks left", "1 2 ", SIZE_MAX, "rr", false},
      {"the last byte taken, the end not yet read", "1\r\n", SIZE_MAX, "rs", false},
      {"past the end", "1 2", SIZE_MAX, "rrr", true},
      {"an empty input", "", SIZE_MAX, "r", true},
      {"in front of 0x1A", "1\x1A 2", SIZE_MAX, "r", true},
      {"a line skip stops at 0x1A", "1 7\x1A\r\n2", SIZE_MAX, "rs", true},
      {"a malformed number", "x", SIZE_MAX, "rr", false},
  };
  for (const auto& c : cases) {
    FakePlatform fake;
    fake.input = c.input;
    fake.chunk = c.chunk;
    IoResult result;
    TextReader reader(fake, result);
    for (const char op : c.script) op == 'r' ? static_cast<void>(reader.readNumber()) : reader.skipLine();
    EXPECT_EQ(reader.atEndOfText(), c.atEnd) << c.name;
  }
}

}  // namespace
}  // namespace solver
