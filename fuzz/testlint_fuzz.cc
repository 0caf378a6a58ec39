// The linter on arbitrary bytes. It must not crash or hang; the solver's
// run that it listens to must be the solver's run without a listener, and
// the pairs solve tells of must give that run's answer; every finding must
// stand where the reader said the thing it names is, on the line a person
// counts there; and neither the findings nor the pairs may depend on how the
// bytes arrive.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/escaped.h"
#include "solver/run_to_end.h"
#include "solver/text_reader.h"
#include "testlint/scan.h"
#include "testlint/solver_run.h"
#include "testlint/tally.h"

namespace {

[[noreturn]] void broken(const char* what, std::string_view input, const std::string& got, const std::string& want) {
  std::fprintf(stderr, "testlint: %s\n  input: \"%s\"\n  got:   \"%s\"\n  want:  \"%s\"\n", what,
               fuzz::escaped(input).c_str(), fuzz::escaped(got).c_str(), fuzz::escaped(want).c_str());
  std::abort();
}

std::string described(const testlint::ScanResult& r, const testlint::PairTally& tally) {
  std::string text;
  for (const testlint::Finding& f : r.findings) {
    text += std::to_string(static_cast<int>(f.kind)) + "@" + std::to_string(f.line) + ":" +
            std::to_string(f.offset) + " " + f.text + "\n";
  }
  for (const std::uint64_t n : r.total) text += std::to_string(n) + " ";
  return text + "\n" + std::to_string(tally.pairs.size()) + " pairs, " + std::to_string(tally.zeros) + " (0, 0), " +
         tally.answer();
}

// Where the reader said things are, told to a listener of its own, and the
// pairs solve tallied. Events come in the order of the input, so each list
// is sorted.
class Places final : public testlint::PairTally {
 public:
  struct Span {
    std::uint64_t offset;
    std::uint64_t size;
  };

  void separators(std::uint64_t offset, std::string_view bytes, std::size_t firstControl) override {
    const std::size_t control = bytes.find_first_not_of(' ');
    if (firstControl != std::min(control, bytes.size())) {
      std::fprintf(stderr, "testlint: separators told wrongly at %llu: first control byte at %zu\n",
                   static_cast<unsigned long long>(offset), firstControl);
      std::abort();
    }
    span(offset, bytes, separatorSpans);
  }
  void token(const solver::TokenRead& t) override {
    PairTally::token(t);
    tokens.push_back(t.offset);
    consumed = t.offset + t.bytes.size();
  }
  void lineSkip(const solver::SkipRead& skip) override {
    const std::string_view bytes = skip.bytes;
    const std::string_view line = bytes.substr(0, std::min(skip.lineEndAt, bytes.size()));
    // What the reader says it found in the part: where the line's end
    // starts (a CR, or what follows a CR that ended the part before), no CR
    // before it, and its first LF.
    const bool endsHere = skip.lineEndAt < bytes.size() && bytes[skip.lineEndAt] == '\r';
    const bool afterCr = skip.lineEndAt == 0 && (bytes == "\n" || bytes.empty());
    if (skip.lineEndAt > bytes.size() || line.find('\r') != std::string_view::npos ||
        (skip.lineEndAt < bytes.size() && !endsHere && !afterCr) ||
        skip.firstLineFeed != std::min(line.find('\n'), line.size()) ||
        skip.lineFeeds != static_cast<std::size_t>(std::count(line.begin(), line.end(), '\n'))) {
      std::fprintf(stderr,
                   "testlint: a line skip's part told wrongly at %llu: line end at %zu, first LF at %zu, %zu LFs\n",
                   static_cast<unsigned long long>(skip.offset), skip.lineEndAt, skip.firstLineFeed, skip.lineFeeds);
      std::abort();
    }
    if (endsHere) lineEnds.push_back(skip.offset + skip.lineEndAt);
    if (skip.firstLineFeed < skip.lineEndAt) lineFeeds.push_back(skip.offset + skip.firstLineFeed);
    span(skip.offset, bytes, skipSpans);
  }
  void endOfText(std::uint64_t offset) override { endsOfText.push_back(offset); }
  void rest(std::uint64_t offset, std::string_view) override { restAt = offset; }

  // Forgets the last input's places and pairs and keeps the lists' storage.
  void clear() {
    PairTally::clear();
    tokens.clear();
    separatorSpans.clear();
    skipSpans.clear();
    lineEnds.clear();
    lineFeeds.clear();
    endsOfText.clear();
    restAt.reset();
    consumed = 0;
  }

  static bool has(const std::vector<std::uint64_t>& offsets, std::uint64_t at) {
    return std::binary_search(offsets.begin(), offsets.end(), at);
  }
  static bool within(const std::vector<Span>& spans, std::uint64_t at) {
    auto after = std::upper_bound(spans.begin(), spans.end(), at, [](std::uint64_t o, const Span& s) { return o < s.offset; });
    return after != spans.begin() && at < std::prev(after)->offset + std::prev(after)->size;
  }

  std::vector<std::uint64_t> tokens;  // where each token starts
  std::vector<Span> separatorSpans;   // the bytes passed as separators
  std::vector<Span> skipSpans;        // the bytes line skips consumed
  std::vector<std::uint64_t> lineEnds;   // the CR where a skipped line's end starts
  std::vector<std::uint64_t> lineFeeds;  // the first LF of each part of a skipped line that has one
  std::vector<std::uint64_t> endsOfText;
  std::optional<std::uint64_t> restAt;  // where the bytes never consumed start
  std::uint64_t consumed = 0;           // where the reader stands

 private:
  void span(std::uint64_t offset, std::string_view bytes, std::vector<Span>& into) {
    if (!bytes.empty()) into.push_back({offset, bytes.size()});
    consumed = offset + bytes.size();
  }
};

// The line of the byte at each offset (and one past the last), as a person
// counts lines: an LF, a CR LF or a CR ends one.
void linesOf(std::string_view input, std::vector<std::uint64_t>& lines) {
  lines.assign(input.size() + 1, 1);
  for (std::size_t k = 0; k < input.size(); ++k) {
    const bool ends = input[k] == '\n' || (input[k] == '\r' && (k + 1 >= input.size() || input[k + 1] != '\n'));
    lines[k + 1] = lines[k] + ends;
  }
}

using solver::isSeparator;

// Whether a finding of this kind may stand at this place.
bool placedAsTold(const testlint::Finding& f, std::string_view input, const Places& p) {
  using testlint::Kind;
  const std::uint64_t at = f.offset;
  const bool inInput = at < input.size();
  const char c = inInput ? input[at] : '\0';
  switch (f.kind) {
    case Kind::kControlSeparator: return Places::within(p.separatorSpans, at) && static_cast<unsigned char>(c) < 0x20;
    case Kind::kSplitToken:
    case Kind::kMalformedNumber:
    case Kind::kLow16:
    case Kind::kPairOverTwoLines: return Places::has(p.tokens, at);
    case Kind::kSkippedTokens: return Places::within(p.skipSpans, at) && !isSeparator(c);
    case Kind::kLineFeedEndsNoLine: return Places::has(p.lineFeeds, at) && c == '\n';
    case Kind::kCarriageReturnAlone: return Places::has(p.lineEnds, at) && c == '\r';
    case Kind::kMissingPairs:
    case Kind::kBeyondTableSize: return Places::has(p.tokens, at) || at == p.consumed;
    // Where the reader stopped, or in what it never consumed.
    case Kind::kEndOfText: return (Places::has(p.endsOfText, at) || (p.restAt && at >= *p.restAt)) && c == 0x1A;
    case Kind::kLinesNeverRead: return p.restAt && at >= *p.restAt && inInput && !isSeparator(c);
    case Kind::kByteOrderMark: return at == 0 && Places::has(p.tokens, at) && input.starts_with("\xEF\xBB\xBF");
    case Kind::kMissingPairCount: return p.tokens.empty() && at == p.consumed;
    case Kind::kHexNumber: {
      const std::size_t digits = at + (c == '+' || c == '-');
      return Places::has(p.tokens, at) && digits < input.size() && input[digits] == '$';
    }
    case Kind::kCount: break;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // Kept from input to input for their storage, which the sanitizer's
  // allocator would otherwise take and poison anew for every input.
  static Places places;
  static std::vector<std::uint64_t> lines;
  places.clear();

  testlint::StringSource source(input);
  const testlint::ScanResult result = testlint::scan(source, &places);

  // The run the linter listened to is the solver's run without a listener,
  // which takes the reader's fast paths.
  testlint::StringSource plainInput(input);
  const solver::RunResult plain = testlint::runSolver(plainInput);
  if (result.run != plain) {
    broken("a listener changes the solver's run", input, result.run.output + " " + std::to_string(result.run.status),
           plain.output + " " + std::to_string(plain.status));
  }
  if (result.stopsWith106 != (plain.status == 106)) {
    broken("the scan and the solver disagree on a malformed number", input, result.stopsWith106 ? "106" : "no 106",
           std::to_string(plain.status));
  }
  if (!result.stopsWith106 && places.answer() != plain.output) {
    broken("the pairs solve told of give another answer than the solver", input, places.answer(), plain.output);
  }
  if (result.findings.size() > testlint::ScanResult::kMaxShown * static_cast<std::size_t>(testlint::Kind::kCount)) {
    broken("more findings shown than the cap", input, std::to_string(result.findings.size()), "");
  }

  // Every finding where the reader said its thing is, on its line.
  linesOf(input, lines);
  for (const testlint::Finding& f : result.findings) {
    const std::string where = std::to_string(static_cast<int>(f.kind)) + "@" + std::to_string(f.line) + ":" +
                              std::to_string(f.offset);
    if (!placedAsTold(f, input, places)) broken("a finding stands where the reader told of no such thing", input, where, "");
    const std::uint64_t line = lines[std::min<std::uint64_t>(f.offset, input.size())];
    if (f.line != line) broken("a finding's line is not the line a person counts", input, where, std::to_string(line));
  }

  // One byte a read, and reads of a size taken from the input: every split
  // of a token, a line end or a 0x1A falls on some read boundary. The
  // results are compared whole; their text is made only to show a difference.
  static testlint::PairTally tally;
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{1} + (size == 0 ? 0 : data[0] % 64)}) {
    testlint::StringSource pieces(input, chunk);
    tally.clear();
    const testlint::ScanResult got = testlint::scan(pieces, &tally);
    if (!(got == result) || !(tally == places)) {
      broken("the scan depends on the read sizes", input, described(got, tally), described(result, places));
    }
  }
  return 0;
}
