#include "solver/text_reader.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "solver/run_end.h"

namespace solver {
namespace {

int hexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Converts a whole token, or returns nothing when it is not a number.
std::optional<std::int32_t> convert(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  if (token.empty()) return std::nullopt;

  if (token.front() == '$') {
    token.remove_prefix(1);
    if (token.empty()) return std::nullopt;
    std::uint32_t bits = 0;
    for (const char c : token) {
      const int digit = hexDigitValue(static_cast<unsigned char>(c));
      if (digit < 0 || (bits >> 28) != 0) return std::nullopt;
      bits = bits << 4 | static_cast<std::uint32_t>(digit);
    }
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }

  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? 0 - magnitude : magnitude);
}

}  // namespace

TextReader::TextReader(Platform& platform, IoResult& ioResult, TextWriter& output)
    : platform_(platform), ioResult_(ioResult), output_(output), buffer_(new char[kBufferSize]) {}

bool TextReader::refill() {
  if (exhausted_) return false;
  if (platform_.interruptPending()) interruptStop(output_);
  const Transfer got = platform_.read({buffer_.get(), kBufferSize});
  if (platform_.interruptPending()) interruptStop(output_);
  pos_ = 0;
  end_ = got.error != 0 ? 0 : got.bytes;
  if (end_ > 0) return true;
  if (got.error != 0) ioResult_.fail(static_cast<std::uint16_t>(got.error));
  exhausted_ = true;
  return false;
}

std::int32_t TextReader::readNumber() {
  if (ioResult_.failed()) return 0;

  for (;;) {
    if (!fill()) return 0;
    const unsigned char c = static_cast<unsigned char>(buffer_[pos_]);
    if (c == kEndOfText) return 0;
    if (c > 0x20) break;
    ++pos_;
  }

  char token[kMaxToken];
  std::size_t length = 0;
  while (length < kMaxToken && fill()) {
    const char c = buffer_[pos_];
    if (static_cast<unsigned char>(c) <= 0x20) break;
    token[length++] = c;
    ++pos_;
  }

  // A failed refill can cut the token short: what was collected is still
  // converted, and a malformed rest replaces the read error with 106.
  const std::optional<std::int32_t> value = convert({token, length});
  if (!value) {
    ioResult_.code = kInvalidNumber;
    return 0;
  }
  return *value;
}

void TextReader::skipLine() {
  if (ioResult_.failed()) return;

  while (fill()) {
    const char* from = buffer_.get() + pos_;
    const std::size_t available = end_ - pos_;
    const void* cr = std::memchr(from, '\r', available);
    const std::size_t lineLength = cr ? static_cast<const char*>(cr) - from : available;
    if (const void* eot = std::memchr(from, kEndOfText, lineLength)) {
      pos_ += static_cast<const char*>(eot) - from;
      return;
    }
    pos_ += lineLength;
    if (cr) {
      ++pos_;
      if (fill() && buffer_[pos_] == '\n') ++pos_;
      return;
    }
  }
}

}  // namespace solver
