#include "testlint/scan.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "solver/text_reader.h"

namespace testlint {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kMaxToken = 32;     // the solver's longest token
constexpr std::size_t kTableSize = 2000;  // the table size the task was written for
constexpr std::size_t kShownBytes = 24;   // of a skipped part, in a message
constexpr int kEndOfText = 0x1A;
constexpr int kEnd = -1;

bool isSeparator(int c) { return c <= 0x20; }

// The LFs among the first n bytes.
std::uint64_t lineFeedsIn(const char* bytes, std::size_t n) {
  std::uint64_t count = 0;
  for (const char* at = bytes; (at = static_cast<const char*>(std::memchr(at, '\n', n - static_cast<std::size_t>(at - bytes)))); ++at) {
    ++count;
  }
  return count;
}

// The first byte from `from` to `to` that is not a separator, or `to`.
std::size_t firstWord(const char* bytes, std::size_t from, std::size_t to) {
  while (from < to && isSeparator(static_cast<unsigned char>(bytes[from]))) ++from;
  return from;
}

// Control bytes that a person does not read as white space, but the solver
// takes as blanks between numbers.
bool isHiddenControl(int c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != kEndOfText;
}

std::int16_t low16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// The bytes as a message shows them: printable ASCII as it is, every other
// byte as \xNN.
std::string shown(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
      text += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      text += escaped;
    }
  }
  return text;
}

// The bytes in double quotes, as shown().
std::string quoted(std::string_view bytes) {
  std::string text = "\"";
  text += shown(bytes);
  text += '"';
  return text;
}

// The test's bytes with the line and offset of the next one. A line ends
// after an LF, or after a CR that no LF follows.
class Cursor {
 public:
  explicit Cursor(ByteSource& source) : source_(source), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

  // The next byte, or kEnd at the end of the input (or after a read error).
  int peek() { return pos_ < end_ || refill() ? static_cast<unsigned char>(buffer_[pos_]) : kEnd; }

  // Consumes the byte that peek() returned.
  void take() {
    const char c = buffer_[pos_++];
    ++offset_;
    if (c == '\n' || (c == '\r' && peek() != '\n')) ++line_;
  }

  // The unread bytes of the buffer, for loops that run over many at once.
  std::string_view buffered() const { return {buffer_.get() + pos_, end_ - pos_}; }
  // Consumes n buffered bytes that hold no CR and `lineFeeds` LFs.
  void skip(std::size_t n, std::uint64_t lineFeeds) {
    pos_ += n;
    offset_ += n;
    line_ += lineFeeds;
  }

  bool refill() {
    if (over_) return false;
    pos_ = 0;
    end_ = source_.read(buffer_.get(), kBufferSize);
    over_ = end_ == 0;
    return !over_;
  }

  std::uint64_t line() const { return line_; }
  std::uint64_t offset() const { return offset_; }

 private:
  ByteSource& source_;
  const std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool over_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t offset_ = 0;
};

struct Place {
  std::uint64_t line;
  std::uint64_t offset;
};

class Scanner {
 public:
  explicit Scanner(ByteSource& source) : source_(source), in_(source) {}

  ScanResult run() {
    const Token count = readNumber();
    const std::int16_t n = low16(count.value);
    if (count.present && n != count.value) {
      add(Kind::kLow16, count.at, [&] {
        return "the pair count " + shown(count.text) + " is kept as its low 16 bits, " + std::to_string(n) +
               (n <= 0 ? ": no pair is read" : ": " + std::to_string(n) + " pairs are read");
      });
    }
    skipLine([] { return std::string("the pair count"); }, n > 0);

    for (std::int32_t pair = 1; pair <= n && !stopped_; ++pair) {
      if (exhausted_) {
        missingFrom(pair, n);
        break;
      }
      const Token x = readNumber();
      const Token y = readNumber();
      if (stopped_) break;
      if (!x.present) {
        missingFrom(pair, n);
        break;
      }
      const auto name = [pair] { return "pair " + std::to_string(pair); };
      if (!y.present) {
        add(Kind::kMissingPairs, x.at, [&] { return name() + " holds one number: its second reads as 0"; });
      }
      for (const Token* t : {&x, &y}) {
        if (t->present && low16(t->value) != t->value) {
          add(Kind::kLow16, t->at,
              [&] { return shown(t->text) + " is kept as its low 16 bits, " + std::to_string(low16(t->value)); });
        }
      }
      if (y.present && y.at.line > x.at.line) {
        add(Kind::kPairOverTwoLines, y.at, [&] {
          return name() + " is written over two lines, from line " + std::to_string(x.at.line) +
                 ": the rest of this line is skipped, and the next pair is read from the line after it";
        });
      }
      tally(low16(x.value), low16(y.value), x.at);
      skipLine(name, false);
    }

    if (!stopped_ && !exhausted_) linesNeverRead(n);
    if (endOfText_) textAfterEndOfText();
    // Set by the pair that brought the count past the table size, and only then.
    if (pastTableSize_) {
      add(Kind::kBeyondTableSize, *pastTableSize_, [&] {
        return "this pair brings the distinct values past " + std::to_string(kTableSize) +
               ", the table size the task was written for; " + std::to_string(distinct_) +
               " in all (the solver still answers)";
      });
    }
    result_.readError = source_.error();
    return std::move(result_);
  }

 private:
  struct Token {
    bool present = false;
    std::int32_t value = 0;
    Place at{};
    std::string text;
  };

  Place here() const { return {in_.line(), in_.offset()}; }

  // Counts a finding; its text, from `text()`, is made only for one that is
  // shown, so that a file with a finding at every byte costs no more than
  // the bytes.
  template <typename Text>
  void add(Kind kind, Place at, Text&& text) {
    if (result_.total[static_cast<std::size_t>(kind)]++ < ScanResult::kMaxShown) {
      result_.findings.push_back({kind, at.line, at.offset, text()});
    }
  }

  // The solver meets the end of its text here: every later read is empty.
  void endOfTextReached() {
    exhausted_ = true;
    if (!endOfText_) endOfText_ = here();
  }

  Token readNumber() {
    Token token;
    if (stopped_ || exhausted_) return token;
    for (;;) {
      const int c = in_.peek();
      if (c == kEnd) {
        exhausted_ = true;
        return token;
      }
      if (c == kEndOfText) {
        endOfTextReached();
        return token;
      }
      if (!isSeparator(c)) break;
      if (isHiddenControl(c)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", c);
        add(Kind::kControlSeparator, here(),
            [&] { return std::string("the control byte ") + hex + " is taken as a blank"; });
      }
      in_.take();
    }
    token.present = true;
    token.at = here();
    int c;
    while (token.text.size() < kMaxToken && (c = in_.peek()) != kEnd && !isSeparator(c)) {
      token.text += static_cast<char>(c);
      in_.take();
    }
    if (token.text.size() == kMaxToken && (c = in_.peek()) != kEnd && !isSeparator(c)) {
      add(Kind::kSplitToken, token.at, [&] {
        return "this token is longer than 32 bytes: its first 32 bytes are read as one number, and what follows as the "
               "next";
      });
    }
    const std::optional<std::int32_t> value =
        solver::convertToken(token.text.data(), token.text.data() + token.text.size());
    if (!value) {
      stopped_ = true;
      result_.stopsWith106 = true;
      add(Kind::kMalformedNumber, token.at, [&] {
        return quoted(token.text) +
               " is not a number within 32 bits: the solver stops with run-time error 106, and its solution "
               "file will hold a report that no output can match";
      });
      token.present = false;
      return token;
    }
    token.value = *value;
    return token;
  }

  // Follows the solver's line skip: through the next CR and an LF right
  // after it, or to 0x1A, or to the end. The bytes up to there are scanned
  // a buffer at a time with memchr: only the LFs matter, and the first word
  // before the first LF (the rest of the line, skipped) and after it (lines
  // that the LF alone makes the skip take too).
  // `after()` names what the line skip follows, for a finding's text.
  template <typename After>
  void skipLine(const After& after, bool pairsFollow) {
    if (stopped_ || exhausted_) return;
    std::optional<Place> skipped;
    std::string skippedText;
    std::optional<Place> lineFeed;
    std::optional<Place> swallowed;
    std::uint64_t lineFeeds = 0;
    for (;;) {
      const std::string_view bytes = in_.buffered();
      if (bytes.empty()) {
        if (in_.refill()) continue;
        exhausted_ = true;
        break;
      }
      const char* const from = bytes.data();
      std::size_t end = bytes.size();  // the next CR or 0x1A, or the buffer's end
      for (const char stop : {'\r', static_cast<char>(kEndOfText)}) {
        if (const void* at = std::memchr(from, stop, end)) end = static_cast<std::size_t>(static_cast<const char*>(at) - from);
      }
      const auto* firstFeed = static_cast<const char*>(std::memchr(from, '\n', end));
      const std::size_t feedAt = firstFeed ? static_cast<std::size_t>(firstFeed - from) : end;

      const std::size_t before = lineFeed ? 0 : feedAt;  // [0, before): still on the skipped line
      std::size_t k = skipped ? 0 : firstWord(from, 0, before);
      if (!skipped && k < before) skipped = Place{in_.line(), in_.offset() + k};
      for (; skipped && k < before && skippedText.size() < kShownBytes; ++k) skippedText += from[k];

      const std::size_t afterFeed = lineFeed ? 0 : std::min(feedAt + 1, end);  // [afterFeed, end): past an LF
      if (!swallowed) {
        const std::size_t w = firstWord(from, afterFeed, end);
        if (w < end) swallowed = Place{in_.line() + lineFeedsIn(from, w), in_.offset() + w};
      }
      if (!lineFeed && firstFeed) lineFeed = Place{in_.line(), in_.offset() + feedAt};

      const std::uint64_t feeds = lineFeedsIn(from, end);
      in_.skip(end, feeds);
      lineFeeds += feeds;
      if (end == bytes.size()) continue;
      if (from[end] == kEndOfText) {
        endOfTextReached();
      } else {
        const Place cr = here();
        in_.take();
        if (in_.peek() == '\n') {
          in_.take();
        } else {
          add(Kind::kCarriageReturnAlone, cr,
              [&] { return "a CR alone ends this line, for the solver as for a person"; });
        }
      }
      break;
    }

    if (skipped) {
      while (!skippedText.empty() && isSeparator(static_cast<unsigned char>(skippedText.back()))) skippedText.pop_back();
      add(Kind::kSkippedTokens, *skipped,
          [&] { return quoted(skippedText) + " after " + after() + " is skipped with the rest of the line"; });
    }
    if (swallowed) {
      add(Kind::kLineFeedEndsNoLine, *lineFeed, [&] {
        std::string text = "an LF alone ends no line: the line skip after " + after() + " goes on past " +
                           std::to_string(lineFeeds) + " LF-only line end(s)";
        if (exhausted_ && !endOfText_) {
          text += " to the end of the input";
          if (pairsFollow) text += ", so every pair reads as (0, 0)";
        }
        return text;
      });
    }
  }

  void missingFrom(std::int32_t pair, std::int32_t n) {
    add(Kind::kMissingPairs, here(), [&] {
      return (pair == n ? "pair " + std::to_string(n) + " is announced but missing: it reads"
                        : "pairs " + std::to_string(pair) + " to " + std::to_string(n) +
                              " are announced but missing: each reads") +
             " as (0, 0)";
    });
    // Each reads as (0, 0): 0 is seen at most once more, and the pairs are
    // kept as a count.
    tally(0, 0, here());
    result_.pairs.pop_back();
    result_.zeroPairs = static_cast<std::uint64_t>(n - pair + 1);
  }

  void tally(std::int16_t x, std::int16_t y, Place at) {
    result_.pairs.emplace_back(x, y);
    for (const std::int16_t v : {x, y}) {
      const auto index = static_cast<std::uint16_t>(v);
      if (seen_[index]) continue;
      seen_[index] = true;
      if (++distinct_ == kTableSize + 1) pastTableSize_ = at;
    }
  }

  // Anything but blanks and line ends after the last pair.
  void linesNeverRead(std::int16_t n) {
    for (int c; (c = in_.peek()) != kEnd && c != kEndOfText; in_.take()) {
      if (!isSeparator(c)) {
        add(Kind::kLinesNeverRead, here(), [&] {
          return "the pair list ends before this (" + std::to_string(n < 0 ? 0 : n) +
                 " pairs were announced): this line and every line after it are never read";
        });
        return;
      }
    }
  }

  void textAfterEndOfText() {
    for (int c; (c = in_.peek()) != kEnd; in_.take()) {
      if (!isSeparator(c)) {
        add(Kind::kEndOfText, *endOfText_, [&] {
          return "a 0x1A byte ends the text here: what follows it, from line " + std::to_string(in_.line()) +
                 ", is never read";
        });
        return;
      }
    }
  }

  ByteSource& source_;
  Cursor in_;
  ScanResult result_;
  bool stopped_ = false;    // a malformed number: the solver reads nothing more
  bool exhausted_ = false;  // the end of the input or a 0x1A: every later read is empty
  std::optional<Place> endOfText_;
  std::bitset<65536> seen_;
  std::size_t distinct_ = 0;
  std::optional<Place> pastTableSize_;
};

}  // namespace

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::kLineFeedEndsNoLine: return "LF alone ends no line";
    case Kind::kLow16: return "number kept as its low 16 bits";
    case Kind::kSplitToken: return "token split after 32 bytes";
    case Kind::kEndOfText: return "0x1A ends the text early";
    case Kind::kPairOverTwoLines: return "pair written over two lines";
    case Kind::kSkippedTokens: return "rest of a line skipped";
    case Kind::kMissingPairs: return "pairs missing, read as (0, 0)";
    case Kind::kLinesNeverRead: return "lines never read";
    case Kind::kMalformedNumber: return "malformed number: the solver stops with 106";
    case Kind::kBeyondTableSize: return "more than 2000 distinct values";
    case Kind::kControlSeparator: return "control byte taken as a blank";
    case Kind::kCarriageReturnAlone: return "CR alone ends a line";
    case Kind::kCount: break;
  }
  return "?";
}

std::uint64_t ScanResult::warnings() const {
  std::uint64_t n = 0;
  for (std::size_t k = 0; k < total.size(); ++k) {
    if (isWarning(static_cast<Kind>(k))) n += total[k];
  }
  return n;
}

ScanResult scan(ByteSource& input) { return Scanner(input).run(); }

}  // namespace testlint
