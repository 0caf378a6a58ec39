#include "testlint/scan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "solver/solver_cases.h"
#include "testlint/report.h"
#include "testlint/solver_run.h"
#include "testlint/tally.h"

namespace testlint {
namespace {

// A finding as the table writes it: its kind and place.
struct Expected {
  Kind kind;
  std::uint64_t line;
  std::uint64_t offset;
  bool operator==(const Expected&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
  return out << "{kind " << static_cast<int>(e.kind) << ", line " << e.line << ", byte " << e.offset << "}";
}

std::vector<Expected> found(const ScanResult& r) {
  std::vector<Expected> got;
  for (const Finding& f : r.findings) got.push_back({f.kind, f.line, f.offset});
  return got;
}

std::string solverAnswer(const std::string& bytes) {
  StringSource source(bytes);
  return runSolver(source).output;
}

TEST(Scan, MarksWhereTheSolverReadsOtherwise) {
  const std::string example = "3\r\n1 2\r\n1 3\r\n3 4\r\n";
  const struct {
    const char* name;
    std::string input;
    std::vector<Expected> findings;
    std::string answer;
  } cases[] = {
      {"the bundled example", example, {}, "4 1\r\n"},
      {"LF-only line ends", "3\n1 2\n1 3\n3 4\n", {{Kind::kLineFeedEndsNoLine, 1, 1}, {Kind::kMissingPairs, 5, 14}}, "0 0\r\n"},
      {"an LF alone inside a pair list", "2\r\n1 2\n2 3\r\n",
       {{Kind::kLineFeedEndsNoLine, 2, 6}, {Kind::kMissingPairs, 4, 12}}, "3 1\r\n"},
      {"an LF alone on the line a CR alone starts", "2\r\n1\r2\n3 4\r\n5 6\r\n\x01\r\n",
       {{Kind::kPairOverTwoLines, 3, 5}, {Kind::kLineFeedEndsNoLine, 3, 6}}, "0 0\r\n"},
      {"blank LF-only lines lose nothing", "1\r\n5 7\n\n\r\n", {}, "2 5\r\n"},
      {"the pair count keeps its low 16 bits", "65537\r\n5 7\r\n", {{Kind::kLow16, 1, 0}}, "2 5\r\n"},
      {"a count of 40000 reads no pair", "40000\r\n5 7\r\n", {{Kind::kLow16, 1, 0}, {Kind::kLinesNeverRead, 2, 7}},
       "0 0\r\n"},
      {"a negative count beyond 16 bits", "-70000\r\n5 7\r\n", {{Kind::kLow16, 1, 0}, {Kind::kLinesNeverRead, 2, 8}},
       "0 0\r\n"},
      {"values keep their low 16 bits", "1\r\n65537 2\r\n", {{Kind::kLow16, 2, 3}}, "2 1\r\n"},
      {"a value from 32768 turns negative", "1\r\n40000 2\r\n", {{Kind::kLow16, 2, 3}}, "2 -25536\r\n"},
      {"a token split after 32 bytes", "1\r\n" + std::string(32, '0') + "5 7\r\n",
       {{Kind::kSplitToken, 2, 3}, {Kind::kSkippedTokens, 2, 37}}, "2 0\r\n"},
      {"a token of exactly 32 bytes is whole", "1\r\n" + std::string(31, '0') + "5 7\r\n", {}, "2 5\r\n"},
      {"0x1A before the end", "2\r\n1 2\r\n\x1A" "2 3\r\n", {{Kind::kMissingPairs, 3, 8}, {Kind::kEndOfText, 3, 8}},
       "3 1\r\n"},
      {"a trailing 0x1A is no warning", example + "\x1A\r\n", {}, "4 1\r\n"},
      {"text after a 0x1A after the last pair", "1\r\n1 2\r\n\x1A" "9 9\r\n", {{Kind::kEndOfText, 3, 8}}, "2 1\r\n"},
      {"a number in $ notation", "2\r\n$1F 2\r\n2 -$10\r\n", {{Kind::kHexNumber, 2, 3}, {Kind::kHexNumber, 3, 12}},
       "3 31\r\n"},
      {"a number in $ notation after a plus sign", "1\r\n+$1A 2\r\n", {{Kind::kHexNumber, 2, 3}}, "2 26\r\n"},
      {"a pair over two lines", "2\r\n1\r\n2 7\r\n2 3\r\n",
       {{Kind::kPairOverTwoLines, 3, 6}, {Kind::kSkippedTokens, 3, 8}}, "3 1\r\n"},
      {"tokens after the pair", "1\r\n1 2 9\r\n", {{Kind::kSkippedTokens, 2, 7}}, "2 1\r\n"},
      {"tokens after the count", "1 x\r\n5 7\r\n", {{Kind::kSkippedTokens, 1, 2}}, "2 5\r\n"},
      {"missing pairs", "4\r\n1 2\r\n2 3\r\n", {{Kind::kMissingPairs, 4, 13}}, "0 0\r\n"},
      {"a pair with one number", "1\r\n5", {{Kind::kMissingPairs, 2, 3}}, "2 5\r\n"},
      {"lines after the last pair", "1\r\n1 2\r\n\r\n3 4\r\n", {{Kind::kLinesNeverRead, 4, 10}}, "2 1\r\n"},
      {"a malformed number", "2\r\n1 2\r\n3 $G\r\n", {{Kind::kMalformedNumber, 3, 10}}, "Runtime error 106 at 0000:0002.\r\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" "1\r\n1 2\r\n", {{Kind::kByteOrderMark, 1, 0}, {Kind::kMalformedNumber, 1, 0}},
       "Runtime error 106 at 0000:0001.\r\n"},
      {"after a malformed number nothing else", "1\r\n1 x\r\n\r\n3 4\r\n", {{Kind::kMalformedNumber, 2, 5}},
       "Runtime error 106 at 0000:0002.\r\n"},
      {"a control byte as a blank", "1\r\n5\x01" "7\r\n", {{Kind::kControlSeparator, 2, 4}}, "2 5\r\n"},
      {"control bytes among long blanks", "1\r\n5" + std::string(9, ' ') + "\x01" + std::string(8, ' ') + "\x1F 7\r\n",
       {{Kind::kControlSeparator, 2, 13}, {Kind::kControlSeparator, 2, 22}}, "2 5\r\n"},
      {"0x1F deep in a long run of blanks", "1\r\n5" + std::string(12, ' ') + "\x1F" + std::string(12, ' ') + "7\r\n",
       {{Kind::kControlSeparator, 2, 16}}, "2 5\r\n"},
      {"VT and FF are blanks", "1\r\n5\v7\f\r\n", {}, "2 5\r\n"},
      {"an empty file", "", {{Kind::kMissingPairCount, 1, 0}}, "0 0\r\n"},
      {"only line ends", "\r\n\r\n", {{Kind::kMissingPairCount, 3, 4}}, "0 0\r\n"},
      {"0x1A before the pair count", "\x1A" "1\r\n5 7\r\n", {{Kind::kMissingPairCount, 1, 0}, {Kind::kEndOfText, 1, 0}},
       "0 0\r\n"},
      {"a CR alone is only a note", "1\r5 7\r", {{Kind::kCarriageReturnAlone, 1, 1}, {Kind::kCarriageReturnAlone, 2, 5}},
       "2 5\r\n"},
      {"a pair count of 0 is a count", "0\r\n", {}, "0 0\r\n"},
      {"a byte-order mark after byte 0 is part of a token", "1\r\n\xEF\xBB\xBF" "5 7\r\n",
       {{Kind::kMalformedNumber, 2, 3}}, "Runtime error 106 at 0000:0002.\r\n"},
      {"0x1A in the rest of a pair's line", "1\r\n1 2 \x1A 3 4\r\n", {{Kind::kEndOfText, 2, 7}}, "2 1\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(solverAnswer(c.input), c.answer) << c.name;
    // However the bytes arrive: a byte at a time, two, seven, or whole.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, SIZE_MAX}) {
      StringSource source(c.input, chunk);
      PairTally tally;
      const ScanResult r = scan(source, &tally);
      EXPECT_EQ(found(r), c.findings) << c.name << ", read " << chunk << " at a time";
      if (!r.stopsWith106) {
        EXPECT_EQ(tally.answer(), c.answer) << c.name << ", read " << chunk << " at a time";
      }
    }
  }
}

// Runs of blanks are searched eight bytes at a time: every byte that keeps
// a pair on one line, at every place of a run three such steps long, is a
// control-byte warning unless a person reads it as white space.
TEST(Scan, FindsAControlByteAnywhereInALongRunOfBlanks) {
  constexpr std::size_t kRun = 24;
  for (int b = 0; b <= 0x20; ++b) {
    const char c = static_cast<char>(b);
    if (c == '\n' || c == '\r' || c == '\x1A') continue;  // these end a line or the text
    const bool blank = c == ' ' || c == '\t' || c == '\v' || c == '\f';
    for (std::size_t place = 0; place < kRun; ++place) {
      std::string run(kRun, ' ');
      run[place] = c;
      const std::string input = "1\r\n5" + run + "7\r\n";
      StringSource source(input);
      std::vector<Expected> warned;
      if (!blank) warned.push_back({Kind::kControlSeparator, 2, 4 + place});
      EXPECT_EQ(found(scan(source)), warned) << "byte " << b << " at " << place;
    }
  }
}

// A number shown in a finding is the number's own bytes, kept when it was
// read: by the time its line ends the reader's buffer holds other bytes.
TEST(Scan, AFindingKeepsItsNumbersOwnBytes) {
  constexpr std::size_t kBuffer = 128 * 1024;  // the reader's
  const std::string number = std::string(27, '0') + "65537";  // 32 bytes, beyond 16 bits
  std::string input = "1\r\n1" + std::string(kBuffer - 32 - 4, ' ') + number;  // it ends the buffer
  input += "\r\n" + std::string(kBuffer, ' ') + "\r\n";
  for (const std::size_t chunk : {std::size_t{7}, kBuffer, SIZE_MAX}) {
    StringSource source(input, chunk);
    const ScanResult r = scan(source);
    ASSERT_EQ(found(r), (std::vector<Expected>{{Kind::kLow16, 2, kBuffer - 32}})) << chunk;
    EXPECT_EQ(r.findings[0].text, number + " is kept as its low 16 bits, 1") << chunk;
  }
}

// A skip that runs on past LF-only line ends counts them all, and lines go
// on being counted as a person counts them after it, whatever the reads:
// from the line's own first LF, or after words the skip passes first.
TEST(Scan, CountsTheLineFeedsALineSkipPasses) {
  std::string lineFeedLines;
  for (int i = 0; i < 100; ++i) lineFeedLines += "1 2\n";
  // The empty line 103 ends the skip; the pair is on line 104.
  const std::string rest = lineFeedLines + "\r\n3 70000\r\n";
  const struct {
    std::string input;
    std::vector<Expected> findings;
  } cases[] = {
      {"2\r\n5 7\n" + rest, {{Kind::kLineFeedEndsNoLine, 2, 6}}},
      {"2\r\n5 7 9\n" + rest, {{Kind::kSkippedTokens, 2, 7}, {Kind::kLineFeedEndsNoLine, 2, 8}}},
  };
  for (const auto& c : cases) {
    std::vector<Expected> findings = c.findings;
    findings.push_back({Kind::kLow16, 104, c.input.size() - 7});
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
      StringSource source(c.input, chunk);
      const ScanResult r = scan(source);
      ASSERT_EQ(found(r), findings) << c.input.substr(0, 8) << ", read " << chunk << " at a time";
      EXPECT_EQ(r.findings[findings.size() - 2].text,
                "an LF alone ends no line: the line skip after pair 1 goes on past 101 LF-only line end(s)")
          << chunk;
    }
  }
}

TEST(Scan, NotesAreNoWarnings) {
  StringSource source("1\r5 7\r");
  EXPECT_EQ(warningsOf(scan(source), Allowed{}), 0u);
}

TEST(Scan, ShowsAFewOfEachKindAndCountsTheRest) {
  std::string input = "10\r\n";
  for (int i = 0; i < 10; ++i) input += "1 " + std::to_string(65536 + i + 2) + "\r\n";
  StringSource source(input);
  const ScanResult r = scan(source);
  EXPECT_EQ(r.findings.size(), ScanResult::kMaxShown);
  EXPECT_EQ(r.total[static_cast<std::size_t>(Kind::kLow16)], 10u);
  EXPECT_EQ(warningsOf(r, Allowed{}), 10u);
}

TEST(Scan, FindsMoreThanTheTableSize) {
  // Pairs (0, v): 0 and v are new in the first pair, v alone in each later one.
  const auto pairs = [](int count) {
    std::string input = std::to_string(count) + "\r\n";
    for (int v = 1; v <= count; ++v) input += "0 " + std::to_string(v) + "\r\n";
    return input;
  };
  const std::string beyond = pairs(2500);
  StringSource source(beyond);
  PairTally tally;
  const ScanResult r = scan(source, &tally);
  // The pair on line 2001 brings the 2001st value; the line starts after
  // "2500\r\n" and the lines "0 v\r\n" for v from 1 to 1999.
  const std::uint64_t offset = 6 + 9 * 5 + 90 * 6 + 900 * 7 + 1000 * 8;
  EXPECT_EQ(found(r), (std::vector<Expected>{{Kind::kBeyondTableSize, 2001, offset}}));
  EXPECT_EQ(tally.answer(), "2501 0\r\n");
  EXPECT_EQ(solverAnswer(beyond), "2501 0\r\n");

  const std::string atTheSize = pairs(1999);  // exactly 2000 values
  StringSource exact(atTheSize);
  EXPECT_EQ(found(scan(exact)), std::vector<Expected>{});
}

// The pairs the scan hears of are the pairs the solver tallies, whatever
// the read sizes: on every whole run of the solver's table, they give its
// answer.
TEST(Scan, ItsPairsGiveTheSolversAnswer) {
  for (const solver::SolverCase& c : solver::solverCases()) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, SIZE_MAX}) {
      StringSource source(c.input, chunk);
      PairTally tally;
      const ScanResult r = scan(source, &tally);
      EXPECT_EQ(r.stopsWith106, c.status == 106) << c.name;
      if (!r.stopsWith106) {
        EXPECT_EQ(tally.answer(), c.output) << c.name << ", " << chunk;
      }
    }
  }
}

}  // namespace
}  // namespace testlint
