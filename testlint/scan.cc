#include "testlint/scan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "solver/both_listeners.h"
#include "solver/byte_search.h"
#include "solver/root_check.h"
#include "solver/text_reader.h"
#include "testlint/lines.h"
#include "testlint/message.h"
#include "testlint/solver_run.h"

namespace testlint {
namespace {

using solver::isSeparator;
using solver::kEndOfText;
using solver::low16;

constexpr std::size_t kTableSize = 2000;  // the table size the task was written for
constexpr std::size_t kShownBytes = 24;   // of a skipped part, in a message
static_assert(Shown::kMaxBytes >= kShownBytes);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Control bytes that a person does not read as white space, but the solver
// takes as blanks between numbers.
bool isHiddenControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' &&
         c != kEndOfText;
}

// The first byte from bytes[k] on that is a control byte (below 0x20), or
// bytes.size().
std::size_t nextControl(std::string_view bytes, std::size_t k) {
  return k + solver::findControl(bytes.substr(k));
}

// The linter: listens to the solver's own reading of a test and places a
// finding wherever that reading is not what a person sees.
class Linter final : public solver::SolveListener {
 public:
  // Reading events, in the order the reader meets the bytes.
  [[gnu::always_inline]] void separators(std::uint64_t, std::string_view bytes, std::size_t firstControl) override {
    if (firstControl == bytes.size()) {  // blanks alone, the usual one a single blank
      if (bytes.size() != 1) plainSoFar_ = false;
      lines_.passWord(bytes.size());
      return;
    }
    anySeparators(bytes, firstControl);
  }

  // Every run of separators that holds a control byte, the first at
  // firstControl, out of line so that the usual one costs no stack frame.
  void anySeparators(std::string_view bytes, std::size_t firstControl) {
    plainSoFar_ = false;
    bool lineEnds = false;
    for (std::size_t k = firstControl; k < bytes.size(); k = nextControl(bytes, k + 1)) {
      lineEnds = lineEnds || bytes[k] == '\r' || bytes[k] == '\n';
      if (!isHiddenControl(bytes[k])) continue;
      const Place at = lines_.at(bytes, k);
      const auto c = static_cast<unsigned char>(bytes[k]);
      add(Kind::kControlSeparator, at, [c] {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const char hex[] = {'0', 'x', kHex[c >> 4], kHex[c & 0xF]};
        return message("the control byte ", std::string_view(hex, sizeof hex), " is taken as a blank");
      });
    }
    // Every control byte was looked at: without a CR or an LF among them,
    // the bytes need no count of line ends.
    if (!lineEnds) lines_.passPlain(bytes.size());
    lines_.finish(bytes);
  }

  // The usual token, a number within 16 bits, costs a few stores; the rest
  // is out of line.
  [[gnu::always_inline]] void token(const solver::TokenRead& t) override {
    const Place at = lines_.passWord(t.bytes.size());
    if (t.split || !t.isNumber || t.hexadecimal) {
      plainSoFar_ = false;
      if (!oddToken(t, at)) return;
    }
    if (tokens_ < 2) {
      Token& kept = line_[tokens_];
      kept.at = at;
      kept.value = t.value;
      kept.size = 0;
      // Only a number beyond 16 bits is shown in a finding.
      if (low16(t.value) != t.value) {
        plainSoFar_ = false;
        keepText(kept, t.bytes);
      }
    }
    ++tokens_;
  }

  // A split, hexadecimal or malformed token's findings; false when it is no
  // number.
  bool oddToken(const solver::TokenRead& t, Place at) {
    const std::string_view bytes = t.bytes;
    if (t.hexadecimal) {
      add(Kind::kHexNumber, at, [&] {
        return message("\"", Shown(bytes), "\" is read as the hexadecimal number ", Decimal(t.value),
                       ", which a contestant's program reads otherwise: write it as ", Decimal(t.value));
      });
    }
    if (t.split) {
      add(Kind::kSplitToken, at, [] {
        return message(
            "this token is longer than 32 bytes: its first 32 bytes are read as one number, and what follows as the "
            "next");
      });
    }
    if (!t.isNumber) {
      if (t.offset == 0 && bytes.starts_with(kByteOrderMark)) {
        add(Kind::kByteOrderMark, at, [] {
          return message(
              "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which the solver reads as part of the "
              "first number: save the file without it");
        });
      }
      result_.stopsWith106 = true;
      add(Kind::kMalformedNumber, at, [&] {
        return message("\"", Shown(bytes),
                       "\" is not a number within 32 bits: the solver stops with run-time error 106, and its "
                       "solution file will hold a report that no output can match");
      });
      return false;
    }
    return true;
  }


  [[gnu::always_inline]] void lineSkip(const solver::SkipRead& part) override {
    if (part.lineEndAt == 0 && part.end == solver::LineEnd::kCrLf && part.bytes.size() == 2) {
      // The line ends right here, the usual case.
      // The skip's end is not kept: its findings name only an end at the
      // end of the input, and this is none.
      lines_.passCrLf();
      return;
    }
    anyLineSkip(part);
  }

  void anyLineSkip(const solver::SkipRead& part) {
    plainSoFar_ = false;
    using solver::LineEnd;
    const std::string_view bytes = part.bytes;
    const LineEnd end = part.end;
    // The part of the skip that is still the skipped line, before its end.
    const std::string_view line = bytes.substr(0, part.lineEndAt);
    // The skipped line runs to its first LF; an LF alone makes the skip go
    // on, and the first word after one is on a line the skip swallows.
    std::size_t k = 0;
    if (!skip_.lineFeed) {
      const std::size_t feed = part.firstLineFeed;
      if (!skip_.skipped) {
        while (k < feed && isSeparator(line[k])) ++k;
        if (k < feed) skip_.skipped = lines_.at(bytes, k);
      }
      if (skip_.skipped && skip_.skippedSize < kShownBytes) {
        const std::size_t n = std::min(feed - k, kShownBytes - skip_.skippedSize);
        std::memcpy(skip_.skippedText + skip_.skippedSize, line.data() + k, n);
        skip_.skippedSize += n;
      }
      if (feed < line.size()) skip_.lineFeed = lines_.at(bytes, feed);
      k = feed;
    }
    if (skip_.lineFeed) {
      for (std::size_t j = k; !skip_.swallowed && j < line.size(); ++j) {
        if (!isSeparator(line[j])) skip_.swallowed = lines_.at(bytes, j);
      }
      // The reader counted the LFs of the line, every one from k on (k is 0
      // or the first LF): those at() passed are counted again here, and the
      // rest, which holds no CR, passes with what is left of the count.
      const std::size_t passed = lines_.passed();
      lines_.passLineFeeds(line, part.lineFeeds - solver::countByte(line.substr(k, passed - k), '\n'));
      skip_.lineFeeds += part.lineFeeds;
    }
    // The reader found no CR in the line, and no LF unless the skip has met
    // one: then the line's bytes need no count of line ends.
    if (!skip_.lineFeed) lines_.passPlain(part.lineEndAt);
    if (part.lineEndAt < bytes.size() && bytes[part.lineEndAt] == '\r') {
      const Place cr = lines_.at(bytes, part.lineEndAt);
      if (end == LineEnd::kCr) skip_.crAlone = cr;
      if (end == LineEnd::kNotYet) crAtPartEnd_ = cr;
    } else if (crAtPartEnd_) {
      // The LF after a CR that ended the last part, or nothing.
      if (end == LineEnd::kCr) skip_.crAlone = *crAtPartEnd_;
      crAtPartEnd_.reset();
    }
    lines_.finish(bytes);
    if (end != LineEnd::kNotYet) skip_.end = end;
  }

  void endOfText(std::uint64_t) override {
    if (!endOfText_) endOfText_ = lines_.next(kEndOfText);
  }

  void rest(std::uint64_t, std::string_view bytes) override {
    stillToRead_ = true;
    unread(bytes);
  }

  // Solving events, each after its line is read.
  void pairCount(std::int16_t n) override {
    n_ = n;
    if (tokens_ == 0) {
      add(Kind::kMissingPairCount, lines_.atEnd(), [] {
        return message("the file holds no pair count: the solver reads no pair and answers 0 0");
      });
    }
    if (tokens_ > 0 && n != line_[0].value) {
      const Token& count = line_[0];
      add(Kind::kLow16, count.at, [&] {
        return n <= 0 ? message("the pair count ", Shown(count.text()), " is kept as its low 16 bits, ", Decimal(n),
                                ": no pair is read")
                      : message("the pair count ", Shown(count.text()), " is kept as its low 16 bits, ", Decimal(n),
                                ": ", Decimal(n), " pairs are read");
      });
    }
    endLine([] { return std::string_view("the pair count"); }, n > 0);
  }

  // The usual pair, two numbers within 16 bits on one line that ends right
  // after them, only counts the distinct values; the rest is out of line.
  [[gnu::always_inline]] void pair(std::int32_t index, std::int16_t, std::int16_t, std::int32_t values) override {
    if (tokens_ != 2 || !plainSoFar_) return anyPairLine(index, values);
    counted(values, line_[0].at);
    newLine();
  }

  void anyPairLine(std::int32_t index, std::int32_t values) {
    if (plainPair() || oddPair(index, values)) counted(values, line_[0].at);
    endLine([index] { return PairName(index); }, false);
  }

  // Whether the line held two numbers within 16 bits, on it alone.
  bool plainPair() const {
    return tokens_ >= 2 && line_[0].size == 0 && line_[1].size == 0 && line_[1].at.line == line_[0].at.line;
  }

  // A pair's findings; false when it is missing (no number was read).
  bool oddPair(std::int32_t index, std::int32_t values) {
    if (tokens_ == 0) {
      missingFrom(index, 1, values);
      return false;
    }
    const PairName name(index);
    const Token& first = line_[0];
    const Token* second = tokens_ > 1 ? &line_[1] : nullptr;
    if (!second) {
      add(Kind::kMissingPairs, first.at, [&] { return message(name, " holds one number: its second reads as 0"); });
    }
    for (const Token* t : {&first, second}) {
      if (t && low16(t->value) != t->value) {
        add(Kind::kLow16, t->at,
            [&] { return message(Shown(t->text()), " is kept as its low 16 bits, ", Decimal(low16(t->value))); });
      }
    }
    if (second && second->at.line > first.at.line) {
      add(Kind::kPairOverTwoLines, second->at, [&] {
        return message(name, " is written over two lines, from line ", Decimal(static_cast<std::int64_t>(first.at.line)),
                       ": the rest of this line is skipped, and the next pair is read from the line after it");
      });
    }
    return true;
  }

  void zeroPairs(std::int32_t from, std::int32_t count, std::int32_t values) override {
    missingFrom(from, count, values);
  }

  // After the run: what the solver never read, from the source the reader
  // read from, and the findings that only the whole input places.
  ScanResult finish(ByteSource& source, solver::RunResult run) {
    if (stillToRead_) {
      char buffer[4096];  // what is left is read only to its first word, as a rule
      for (std::size_t n; !done() && (n = source.read(buffer, sizeof buffer)) > 0;) unread({buffer, n});
    }
    if (pastTableSize_) {
      add(Kind::kBeyondTableSize, *pastTableSize_, [&] {
        return message("this pair brings the distinct values past ", Decimal(kTableSize),
                       ", the table size the task was written for; ", Decimal(distinct_),
                       " in all (the solver still answers)");
      });
    }
    result_.readError = source.error();
    result_.distinctValues = distinct_;
    result_.run = std::move(run);
    return std::move(result_);
  }

 private:
  struct Token {
    Place at{};
    std::int32_t value = 0;
    std::string_view text() const { return {bytes, size}; }
    char bytes[32];
    std::size_t size = 0;
  };

  static void keepText(Token& kept, std::string_view bytes) {
    kept.size = std::min(bytes.size(), sizeof kept.bytes);
    std::memcpy(kept.bytes, bytes.data(), kept.size);
  }

  // What the line skip of the current line passed.
  struct Skip {
    std::optional<Place> skipped;  // the first word of the rest of the line
    char skippedText[kShownBytes];  // its first bytes
    std::size_t skippedSize = 0;
    std::optional<Place> lineFeed;   // the first LF alone
    std::optional<Place> swallowed;  // the first word after it
    std::uint64_t lineFeeds = 0;
    std::optional<Place> crAlone;
    solver::LineEnd end = solver::LineEnd::kNotYet;
    // Whether anything but its end is set: most skips pass a line end alone.
    bool touched() const { return skipped || lineFeed || crAlone || lineFeeds != 0; }
  };

  // Counts a finding; its text, from `text()`, is made only for one that is
  // shown, so that a file with a finding at every byte costs no more than
  // the bytes.
  template <typename Text>
  void add(Kind kind, Place at, Text&& text) {
    if (result_.total[static_cast<std::size_t>(kind)]++ < ScanResult::kMaxShown) {
      if (result_.findings.empty()) result_.findings.reserve(kFirstFindings);
      result_.findings.push_back({kind, at.line, at.offset, text()});
    }
  }

  // The findings of the current line's skip, then a new line. `after()`
  // names what the skip follows.
  template <typename After>
  void endLine(const After& after, bool pairsFollow) {
    if (skip_.touched()) skipFindings(after, pairsFollow);
    newLine();
  }
  void newLine() {
    plainSoFar_ = true;
    skip_.end = solver::LineEnd::kNotYet;
    tokens_ = 0;
  }

  template <typename After>
  void skipFindings(const After& after, bool pairsFollow) {
    if (skip_.crAlone) {
      add(Kind::kCarriageReturnAlone, *skip_.crAlone,
          [] { return message("a CR alone ends this line, for the solver as for a person"); });
    }
    if (skip_.skipped) {
      std::string_view text(skip_.skippedText, skip_.skippedSize);
      while (!text.empty() && isSeparator(text.back())) text.remove_suffix(1);
      add(Kind::kSkippedTokens, *skip_.skipped,
          [&] { return message("\"", Shown(text), "\" after ", after(), " is skipped with the rest of the line"); });
    }
    if (skip_.swallowed) {
      add(Kind::kLineFeedEndsNoLine, *skip_.lineFeed, [&] {
        const bool toTheEnd = skip_.end == solver::LineEnd::kEndOfInput;
        return message("an LF alone ends no line: the line skip after ", after(), " goes on past ",
                       Decimal(static_cast<std::int64_t>(skip_.lineFeeds)), " LF-only line end(s)",
                       toTheEnd ? " to the end of the input" : "",
                       toTheEnd && pairsFollow ? ", so every pair reads as (0, 0)" : "");
      });
    }
    skip_ = Skip{};
  }

  // Pairs past the end of the text, from `from`: each reads as (0, 0).
  void missingFrom(std::int32_t from, std::int32_t count, std::int32_t values) {
    if (zeroPairs_ == 0) {
      const std::int32_t n = n_;
      add(Kind::kMissingPairs, lines_.atEnd(), [from, n] {
        return from == n ? message("pair ", Decimal(n), " is announced but missing: it reads as (0, 0)")
                         : message("pairs ", Decimal(from), " to ", Decimal(n),
                                   " are announced but missing: each reads as (0, 0)");
      });
      counted(values, lines_.atEnd());
    }
    zeroPairs_ += static_cast<std::uint64_t>(count);
  }

  // The table holds `values` distinct values after a pair at `at`.
  void counted(std::int32_t values, Place at) {
    if (values > static_cast<std::int32_t>(kTableSize) && !pastTableSize_) pastTableSize_ = at;
    distinct_ = values;
  }

  // Bytes the solver never read, in order: the first word before a 0x1A
  // is on a line after the last pair; the first word after a 0x1A the
  // solver stopped at is text that 0x1A ends early.
  void unread(std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size() && !done(); ++k) {
      const char c = bytes[k];
      if (afterEndOfText_) {
        if (isSeparator(c)) continue;
        const Place text = lines_.at(bytes, k);
        add(Kind::kEndOfText, *endOfText_, [text] {
          return message("a 0x1A byte ends the text here: what follows it, from line ",
                         Decimal(static_cast<std::int64_t>(text.line)), ", is never read");
        });
        afterEndOfText_ = false;
        endOfTextChecked_ = true;
      } else if (c == kEndOfText) {
        // A 0x1A here, where the solver stopped or after what it read, is
        // a finding when text follows it.
        linesChecked_ = true;
        if (!endOfText_) endOfText_ = lines_.at(bytes, k);
        if (!endOfTextChecked_) afterEndOfText_ = true;
      } else if (!linesChecked_ && !isSeparator(c)) {
        const std::int16_t n = n_;
        add(Kind::kLinesNeverRead, lines_.at(bytes, k), [n] {
          return message("the pair list ends before this (", Decimal(n < 0 ? 0 : n),
                         " pairs were announced): this line and every line after it are never read");
        });
        linesChecked_ = true;
      }
    }
    lines_.finish(bytes);
  }

  // Whether what is still unread can place no more findings.
  bool done() const { return linesChecked_ && (!endOfText_ || endOfTextChecked_); }

  Lines lines_;
  ScanResult result_;
  // Room for the findings of most files, taken with the first of them.
  static constexpr std::size_t kFirstFindings = 16;

  std::int16_t n_ = 0;
  std::uint64_t zeroPairs_ = 0;  // pairs past the end of the text, so far
  Token line_[2];           // the first two numbers of the current line
  std::size_t tokens_ = 0;  // the numbers read on it
  // Whether the current line has passed only single blanks, numbers within
  // 16 bits and a CR LF at once: then two numbers make a plain pair.
  bool plainSoFar_ = true;
  Skip skip_;
  std::optional<Place> crAtPartEnd_;  // the CR that ended the last part of the skip, if it did
  std::optional<Place> endOfText_;    // the 0x1A the solver stopped at
  bool stillToRead_ = false;          // the run ended with bytes it never read
  bool linesChecked_ = false;
  bool afterEndOfText_ = false;
  bool endOfTextChecked_ = false;
  std::int32_t distinct_ = 0;
  std::optional<Place> pastTableSize_;
};

}  // namespace

ScanResult scan(ByteSource& input, solver::SolveListener* alsoTell) {
  Linter linter;
  if (!alsoTell) return linter.finish(input, runSolver(input, &linter));
  solver::BothListeners both(linter, *alsoTell);
  solver::RunResult run = runSolver(input, &both);
  return linter.finish(input, std::move(run));
}

}  // namespace testlint
