/*
 * Checks the writer against a fake platform that records each write and can run out of room or
 * fail. The first tests cover number formatting and when the buffer goes out, the next ones which
 * failures store a code. The last ones end a run through finish, checkIo or runtimeErrorStop,
 * which throw RunEnded with the exit status. Tests that loop over cases build a fresh fake, result
 * and writer each time, since a stored code would silence the cases after it.
 */
#include "solver/text_writer.h"

#include <gtest/gtest.h>

#include <optional>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "solver/fake_platform.h"
#include "solver/run_end.h"

namespace solver {
namespace {

class TextWriterTest : public ::testing::Test {
 protected:
  // Built on first use, so that a test sets up the fake first.
  TextWriter& writer() {
    // The constructor asks about the character device once, so setting that on the fake after this
    // point changes nothing.
    if (!writer_) writer_.emplace(platform, ioResult);
    return *writer_;
  }
  // Runs an end of the run and returns its exit status.
  template <typename End>
  int statusOf(End end) {
    try {
      end();
    } catch (const RunEnded& e) {
      return e.status;
    }
    // Reached only when end() returns normally; -1 matches no status the tests expect.
    ADD_FAILURE() << "the run did not end";
    return -1;
  }

  FakePlatform platform;
  IoResult ioResult;

 private:
  std::optional<TextWriter> writer_;
};

TEST_F(TextWriterTest, WritesNumbersInDecimal) {
  // INT_MIN tests both the widening and the full length of the digit array.
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "0"}, {7, "7"}, {-25536, "-25536"}, {32768, "32768"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
  };
  for (const auto& [value, text] : cases) {
    FakePlatform fake;
    IoResult result;
    TextWriter w(fake, result);
    w.writeNumber(value);
    w.flush();
    EXPECT_EQ(fake.output, text);
  }
}

TEST_F(TextWriterTest, DiskFileGetsTheLinesAtFlush) {
  writer().writeNumber(1);
  writer().writeLineEnd();
  writer().writeText("0 0");
  writer().writeLineEnd();
  // The two lines take 8 bytes, far from filling the buffer, so nothing has left yet.
  EXPECT_TRUE(platform.writes.empty());
  writer().flush();
  EXPECT_EQ(platform.writes, std::vector<std::string>{"1\r\n0 0\r\n"});
  EXPECT_EQ(platform.deviceQueries, 1);
}

TEST_F(TextWriterTest, CharacterDeviceGetsEachLineAtItsEnd) {
  platform.characterDevice = true;
  writer().writeChar('1');
  writer().writeLineEnd();
  writer().writeText("2 3");
  writer().writeLineEnd();
  // Both line ends have already emptied the buffer, so this adds no third write.
  writer().flush();
  EXPECT_EQ(platform.writes, (std::vector<std::string>{"1\r\n", "2 3\r\n"}));
  EXPECT_EQ(platform.deviceQueries, 1);
}

TEST_F(TextWriterTest, FullBufferIsWrittenAtOnce) {
  writer().writeText(std::string(300, 'a'));
  // 300 is 128 + 128 + 44: two full blocks leave during writeText, and 44 bytes wait for the
  // flush.
  EXPECT_EQ(platform.writes.size(), 2u);
  writer().flush();
  ASSERT_EQ(platform.writes.size(), 3u);
  EXPECT_EQ(platform.writes[0].size(), 128u);
  EXPECT_EQ(platform.writes[2].size(), 44u);
  EXPECT_EQ(platform.output, std::string(300, 'a'));
}

// One way for a write to go wrong, and the code it must leave in IoResult; 0 means that the loss
// goes unreported.
struct WriteFaultCase {
  const char* name;
  bool characterDevice;
  std::optional<std::size_t> room;
  std::optional<FakeFault> fault;
  std::uint16_t code;
};

TEST_F(TextWriterTest, FailedWriteStoresItsCode) {
  // The same ENOSPC fault gives kDiskFull on a disk file but stays ENOSPC on a character device.
  const WriteFaultCase cases[] = {
      {"short write to a disk file", false, 2, std::nullopt, kDiskFull},
      {"disk full", false, std::nullopt, FakeFault{2, ENOSPC, true}, kDiskFull},
      {"closed pipe", false, std::nullopt, FakeFault{0, EPIPE}, EPIPE},
      {"short write to a character device", true, 2, std::nullopt, 0},
      {"failed write to a character device", true, std::nullopt, FakeFault{0, ENOSPC, true}, ENOSPC},
  };
  for (const WriteFaultCase& c : cases) {
    FakePlatform fake;
    fake.characterDevice = c.characterDevice;
    fake.outputRoom = c.room;
    fake.writeFault = c.fault;
    IoResult result;
    TextWriter w(fake, result);
    w.writeText("12 34");
    // On a character device the seven bytes go out here, on a disk file at the flush below.
    w.writeLineEnd();
    w.flush();
    EXPECT_EQ(result.code, c.code) << c.name;
    // Once a code is stored, nothing more is written.
    const std::size_t calls = fake.writes.size();
    w.writeText("5");
    w.writeLineEnd();
    w.flush();
    // The short write to a character device stores no code, so its later writes still go out and
    // the count may grow.
    if (c.code != 0) {
      EXPECT_EQ(fake.writes.size(), calls) << c.name;
    }
  }
}

TEST_F(TextWriterTest, FirstErrorWins) {
  ioResult.fail(kInvalidNumber);
  // Would replace the code with EPIPE if a write reached the platform.
  platform.writeFault = FakeFault{0, EPIPE};
  writer().writeText("x");
  writer().flush();
  EXPECT_EQ(ioResult.code, kInvalidNumber);
  EXPECT_TRUE(platform.writes.empty());
}

TEST_F(TextWriterTest, CheckIoDoesNothingWithoutAnError) {
  checkIo(writer(), {0, 1});
  writer().writeChar('x');
  EXPECT_EQ(statusOf([&] { finish(writer()); }), 0);
  EXPECT_EQ(platform.output, "x");
}

TEST_F(TextWriterTest, FinishIgnoresAFailedWrite) {
  platform.writeFault = FakeFault{0, EPIPE};
  // The text stays in the buffer, so the write that fails is the one finish makes.
  writer().writeText("0 0");
  EXPECT_EQ(statusOf([&] { finish(writer()); }), 0);
}

TEST_F(TextWriterTest, RuntimeErrorReportGoesOutAfterTheBufferByteByByte) {
  // Buffered before the code is stored, so it must still come out, ahead of the report.
  writer().writeText("kept");
  ioResult.fail(kInvalidNumber);
  EXPECT_EQ(statusOf([&] { checkIo(writer(), {0x00AB, 0xC0DE}); }), 106);
  EXPECT_EQ(platform.output, "keptRuntime error 106 at 00AB:C0DE.\r\n");
  // One write for "kept" and one for each of the report's 33 bytes, 34 in all.
  EXPECT_EQ(platform.writes.size(), 1 + std::string("Runtime error 106 at 00AB:C0DE.\r\n").size());
}

TEST_F(TextWriterTest, RuntimeErrorReportUsesTheCodesLowByteAsThreeDigits) {
  // 0x0102 is 258; its low byte is 2, so the report shows 002 and the status is 2.
  const std::pair<std::uint16_t, std::string> cases[] = {{2, "002"}, {32, "032"}, {255, "255"}, {0x0102, "002"}};
  for (const auto& [code, digits] : cases) {
    FakePlatform fake;
    IoResult result;
    TextWriter w(fake, result);
    try {
      runtimeErrorStop(w, code, {0, 3});
      ADD_FAILURE() << "runtimeErrorStop returned";
    } catch (const RunEnded& e) {
      EXPECT_EQ(e.status, code & 0xFF);
    }
    EXPECT_EQ(fake.output, "Runtime error " + digits + " at 0000:0003.\r\n");
  }
}

TEST_F(TextWriterTest, RuntimeErrorStopIgnoresFailuresWhileReporting) {
  // Only "Runti" fits; losing the rest of the report must not change the status.
  platform.outputRoom = 5;
  ioResult.fail(kDiskFull);
  EXPECT_EQ(statusOf([&] { checkIo(writer(), {0, 3}); }), 101);
  EXPECT_EQ(platform.output, "Runti");
}

}  // namespace
}  // namespace solver
