#include "testlint/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testlint {
namespace {

// The bytes come in parts, as reads give them; the place asked for is that
// of the next byte, `next`, or the end when there is none.
struct Case {
  const char* what;
  std::vector<std::string> parts;
  char next;  // 0: the end
  std::uint64_t line;
};

TEST(Lines, CountsLinesAsAPersonDoes) {
  const std::string longRun(40, 'x');  // past the short passes' plain loop
  const Case cases[] = {
      {"nothing", {}, 0, 1},
      {"an LF", {"a\n"}, 'b', 2},
      {"a CR LF", {"a\r\n"}, 'b', 2},
      {"a CR alone", {"a\r"}, 'b', 2},
      {"a CR at the end of the input", {"a\r"}, 0, 2},
      {"a CR whose LF comes with the next byte", {"a\r"}, '\n', 1},
      {"a CR whose LF comes with the next part", {"a\r", "\nb"}, 'c', 2},
      {"a CR whose next part starts a line", {"a\r", "b"}, 'c', 2},
      {"an LF CR is two line ends", {"a\n\r"}, 'b', 3},
      {"CR CR LF", {"\r\r\n"}, 'b', 3},
      {"a long part", {longRun + "\n" + longRun + "\r" + longRun + "\r\n" + longRun}, 'b', 4},
      {"a long part ending in a CR", {longRun + "\r"}, 0, 2},
      {"LFs after a CR's part", {"a\r", "\nb\n" + longRun + "\n\n"}, 'c', 5},
  };
  for (const Case& c : cases) {
    // Each part passed whole, and each part without a CR also passed with
    // its LFs counted: both place the next byte alike.
    for (const bool counted : {false, true}) {
      Lines lines;
      std::uint64_t offset = 0;
      for (const std::string& part : c.parts) {
        if (counted && part.find('\r') == std::string::npos) {
          lines.passLineFeeds(part, static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '\n')));
        } else {
          lines.finish(part);
        }
        offset += part.size();
      }
      const auto place = c.next ? lines.next(c.next) : lines.atEnd();
      EXPECT_EQ(place.line, c.line) << c.what << (counted ? ", counted" : "");
      EXPECT_EQ(place.offset, offset) << c.what << (counted ? ", counted" : "");
    }
  }
}

TEST(Lines, PlacesBytesWithinAPartAndWordsAndLineEndsPassedWhole) {
  Lines lines;
  const std::string part = "12\r\n3\n4";
  EXPECT_EQ(lines.at(part, 4).line, 2u);  // '3'
  EXPECT_EQ(lines.at(part, 6).line, 3u);  // '4'
  EXPECT_EQ(lines.at(part, 6).offset, 6u);
  lines.finish(part);
  const Place word = lines.passWord(5);
  EXPECT_EQ(word.line, 3u);
  EXPECT_EQ(word.offset, 7u);
  lines.passCrLf();
  EXPECT_EQ(lines.atEnd().line, 4u);
  EXPECT_EQ(lines.atEnd().offset, 14u);
  // A word after a CR that ended the last part starts the next line.
  lines.finish("\r");
  EXPECT_EQ(lines.passWord(1).line, 5u);
}

}  // namespace
}  // namespace testlint
