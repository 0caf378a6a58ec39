#include "solver/text_reader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "solver/byte_search.h"

namespace solver {
namespace {

// Where, in the bytes before a line skip, the line's CR is, a 0x1A before
// it, and the first LF before either; each at `size` when there is none; and
// how many LFs come before the first of the CR and the 0x1A. No CR is looked
// for past a 0x1A, which ends the skip.
struct LineBytes {
  std::size_t cr;
  std::size_t endOfText;
  std::size_t lineFeed;
  std::size_t lineFeeds;
};

// The reader alone needs no LF: its CR, then a 0x1A before it.
LineBytes findAlone(const char* bytes, std::size_t size) {
  const void* cr = std::memchr(bytes, '\r', size);
  const std::size_t crAt = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes) : size;
  const void* eot = crAt != 0 ? std::memchr(bytes, kEndOfText, crAt) : nullptr;
  return {crAt, eot ? static_cast<std::size_t>(static_cast<const char*>(eot) - bytes) : size, size, 0};
}

// With a listener: the first of the three in one pass, and only after an LF
// the first CR or 0x1A in a second one, which counts the LFs on its way.
// Past a 0x1A no CR is told: the skip ends there.
LineBytes findListened(const char* bytes, std::size_t size) {
  const std::size_t first = findLineBreakOrEndOfText({bytes, size});
  if (first == size) return {size, size, size, 0};
  if (bytes[first] == '\r') return {first, size, size, 0};
  if (bytes[first] == kEndOfText) return {size, first, size, 0};
  const std::size_t next = first + 1;
  const LineRun rest = findLineRun({bytes + next, size - next});
  const std::size_t end = next + rest.end;
  const std::size_t lineFeeds = 1 + rest.lineFeeds;
  if (end == size) return {size, size, first, lineFeeds};
  if (bytes[end] == '\r') return {end, size, first, lineFeeds};
  return {size, end, first, lineFeeds};
}

int hexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> convertToken(const char* at, const char* end) {
  bool negative = false;
  if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  if (at == end) return std::nullopt;

  if (*at == '$') {
    if (++at == end) return std::nullopt;
    std::uint32_t bits = 0;
    for (; at != end; ++at) {
      const int digit = hexDigitValue(static_cast<unsigned char>(*at));
      if (digit < 0 || (bits >> 28) != 0) return std::nullopt;
      bits = bits << 4 | static_cast<std::uint32_t>(digit);
    }
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }

  if (end - at <= 9) {  // no nine digits are out of range
    std::uint32_t magnitude = 0;
    for (; at != end; ++at) {
      const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
      if (digit > 9) return std::nullopt;
      magnitude = magnitude * 10 + digit;
    }
    return static_cast<std::int32_t>(negative ? 0 - magnitude : magnitude);
  }
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  for (; at != end; ++at) {
    const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    magnitude = magnitude * 10 + digit;
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? 0 - magnitude : magnitude);
}

TextReader::TextReader(Platform& platform, IoResult& ioResult)
    : platform_(platform), ioResult_(ioResult),
      buffer_(takeBuffer(storage_)->bytes) {}

namespace {
std::atomic_flag processBufferTaken;
}  // namespace

// Standard input has one buffer for the whole process, in static storage: a
// process that solves many times over (the linter, tests, fuzzing) then
// reuses it instead of taking 128 KiB from the heap for every run. A reader
// made while another still holds it takes a buffer of its own.
TextReader::Buffer* TextReader::takeBuffer(std::unique_ptr<Buffer>& own) {
  static Buffer processBuffer;
  if (!processBufferTaken.test_and_set()) return &processBuffer;
  own = std::make_unique_for_overwrite<Buffer>();
  return own.get();
}

TextReader::~TextReader() {
  if (!storage_) processBufferTaken.clear();
}

bool TextReader::refill() {
  if (exhausted_) return false;
  // An interrupt, before the read or during it, stops the reading here; the
  // check after the line ends the run.
  if (platform_.interruptPending()) return interrupted();
  const Transfer got = platform_.read({buffer_, kBufferSize});
  if (platform_.interruptPending()) return interrupted();
  base_ += end_;
  pos_ = 0;
  end_ = got.error != 0 ? 0 : got.bytes;
  if (end_ > 0) return true;
  if (got.error != 0) ioResult_.fail(static_cast<std::uint16_t>(got.error));
  exhausted_ = true;
  return false;
}

void TextReader::tellRest(ReadListener* listener) {
  if (listener) listener->rest(offsetOf(pos_), {buffer_ + pos_, end_ - pos_});
}

bool TextReader::interrupted() {
  ioResult_.interrupt();
  base_ += end_;
  pos_ = end_ = 0;
  exhausted_ = true;
  return false;
}

std::int32_t TextReader::readAnyNumber(ReadListener* listener) {
  if (ioResult_.failed()) return 0;

  for (;;) {
    if (!fill()) return 0;
    const std::size_t from = pos_;
    if (listener) {
      // The listener hears of the run's first control byte, found in the
      // same pass as its end: a run of blanks alone ends at its first byte
      // that is no blank.
      const std::string_view bytes(buffer_ + pos_, end_ - pos_);
      const std::size_t control = findNonBlank(bytes);
      const bool inRun = control < bytes.size() && isSeparator(bytes[control]) && bytes[control] != kEndOfText;
      pos_ += inRun ? control + findSeparatorRunEnd(bytes.substr(control)) : control;
      if (pos_ > from) listener->separators(offsetOf(from), {buffer_ + from, pos_ - from}, control);
    } else {
      pos_ += findSeparatorRunEnd({buffer_ + pos_, end_ - pos_});
    }
    if (pos_ == end_) continue;
    if (buffer_[pos_] != kEndOfText) break;
    if (listener) listener->endOfText(offsetOf(pos_));
    return 0;
  }

  const std::uint64_t at = offsetOf(pos_);
  char copy[kMaxToken];
  const char* token = buffer_ + pos_;
  std::size_t length = 0;
  const std::size_t inBuffer = std::min(end_ - pos_, kMaxToken);
  while (length < inBuffer && !isSeparator(token[length])) ++length;
  pos_ += length;
  if (length == inBuffer && length < kMaxToken) {
    // The token may run on past the buffer: it is collected across refills,
    // byte by byte. A failed refill can cut it short: what was collected is
    // still converted, and a malformed rest replaces the read error with 106.
    std::memcpy(copy, token, length);
    token = copy;
    while (length < kMaxToken && fill() && !isSeparator(buffer_[pos_])) copy[length++] = buffer_[pos_++];
  }

  const std::optional<std::int32_t> value = convertToken(token, token + length);
  if (!value) ioResult_.failWithInvalidNumberOverRead();
  if (listener) {
    // Whether a 33rd byte follows may take a refill, which would overwrite
    // a token still in the buffer.
    if (length == kMaxToken && token != copy && pos_ == end_) {
      std::memcpy(copy, token, length);
      token = copy;
    }
    const bool split = length == kMaxToken && fill() && !isSeparator(buffer_[pos_]);
    const bool sign = length > 0 && (token[0] == '-' || token[0] == '+');
    const bool hexadecimal = value && token[sign ? 1 : 0] == '$';
    listener->token({at, {token, length}, value.value_or(0), value.has_value(), split, hexadecimal});
  }
  return value.value_or(0);
}

void TextReader::skipAnyLine(ReadListener* listener) {
  if (ioResult_.failed()) return;

  while (fill()) {
    const std::size_t from = pos_;
    const char* const bytes = buffer_ + pos_;
    const std::size_t available = end_ - pos_;
    const LineBytes line = listener ? findListened(bytes, available) : findAlone(bytes, available);
    const std::size_t lineLength = line.cr;
    const bool cr = line.cr < available;
    const bool eot = line.endOfText < line.cr;
    // The text of the line, to its CR or the 0x1A.
    const std::size_t text = eot ? line.endOfText : lineLength;
    const std::size_t lineFeed = std::min(line.lineFeed, text);
    if (eot) {
      pos_ += text;
      tellSkip(listener, from, LineEnd::kAtEndOfText, pos_, from + lineFeed, line.lineFeeds);
      if (listener) listener->endOfText(offsetOf(pos_));
      return;
    }
    pos_ += lineLength;
    if (!cr) {
      tellSkip(listener, from, LineEnd::kNotYet, pos_, from + lineFeed, line.lineFeeds);
      continue;
    }
    const std::size_t lineEnd = pos_;
    ++pos_;
    if (pos_ < end_) {
      const bool lineFeedAfter = buffer_[pos_] == '\n';
      pos_ += lineFeedAfter;
      tellSkip(listener, from, lineFeedAfter ? LineEnd::kCrLf : LineEnd::kCr, lineEnd, from + lineFeed, line.lineFeeds);
      return;
    }
    // The CR ends the buffer: an LF after it comes with the next read.
    tellSkip(listener, from, LineEnd::kNotYet, lineEnd, from + lineFeed, line.lineFeeds);
    const bool lineFeedAfter = fill() && buffer_[pos_] == '\n';
    const std::size_t next = pos_;
    pos_ += lineFeedAfter;
    tellSkip(listener, next, lineFeedAfter ? LineEnd::kCrLf : LineEnd::kCr, next, next, 0);
    return;
  }
  tellSkip(listener, pos_, LineEnd::kEndOfInput, pos_, pos_, 0);
}

}  // namespace solver
