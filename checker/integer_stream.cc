#include "checker/integer_stream.h"

#include <new>

#include "checker/platform.h"

namespace checker {
namespace {

// Page-aligned: the system copies into a misaligned buffer several times
// more slowly.
constexpr std::align_val_t kBufferAlignment{4096};

constexpr bool isSpace(unsigned char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') < 5; }

// Runs are measured a block at a time without an early exit inside the
// block, which compilers turn into vector code; the byte that ends the run
// is then found one byte at a time within its block.
constexpr std::size_t kBlock = 512;

// Whether every byte of the block equals c.
// The accumulators are bytes, so that each vector lane is a byte too.
bool allEqual(const unsigned char* block, unsigned char c) {
  unsigned char difference = 0;
  for (std::size_t k = 0; k < kBlock; ++k) difference |= static_cast<unsigned char>(block[k] ^ c);
  return difference == 0;
}

bool allSpace(const unsigned char* block) {
  unsigned char other = 0;
  for (std::size_t k = 0; k < kBlock; ++k) other |= static_cast<unsigned char>(!isSpace(block[k]));
  return other == 0;
}

std::size_t spaceRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  // Blanks first: the cheaper test, and the usual padding.
  while (i + kBlock <= n && (allEqual(p + i, ' ') || allSpace(p + i))) i += kBlock;
  while (i < n && isSpace(p[i])) ++i;
  return i;
}

std::size_t zeroRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i + kBlock <= n && allEqual(p + i, '0')) i += kBlock;
  while (i < n && p[i] == '0') ++i;
  return i;
}

}  // namespace

void IntegerStream::FreeBuffer::operator()(char* p) const { ::operator delete[](p, kBufferAlignment); }

IntegerStream::IntegerStream(std::size_t bufferSize)
    : size_(bufferSize), buffer_(static_cast<char*>(::operator new[](bufferSize, kBufferAlignment))) {}

IntegerStream::~IntegerStream() {
  if (file_) std::fclose(file_);
}

bool IntegerStream::open(const char* path) { return open(openForReading(path)); }

bool IntegerStream::open(std::FILE* file) {
  file_ = file;
  if (!file_) return false;
  // The stream keeps its own buffer; the file's would only add a copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  refill();
  return !readError_;
}

bool IntegerStream::isSameFileAs(const IntegerStream& other) const {
  return file_ && other.file_ && sameFile(file_, other.file_);
}

bool IntegerStream::refill() {
  if (ended_ || !file_) return false;
  pos_ = 0;
  end_ = std::fread(buffer_.get(), 1, size_, file_);
  // fread stops short only at the end of the file or on an error, either
  // of which ends the reading.
  if (end_ < size_) {
    ended_ = true;
    readError_ = std::ferror(file_) != 0;
  }
  return end_ > 0;
}

std::optional<std::int32_t> IntegerStream::read() {
  if (failed_) return std::nullopt;
  failed_ = true;  // until a number is complete

  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.get());
  for (;;) {
    if (!fill()) return std::nullopt;
    pos_ += spaceRun(bytes + pos_, end_ - pos_);
    if (pos_ < end_) break;
  }

  bool negative = false;
  if (bytes[pos_] == '+' || bytes[pos_] == '-') {
    negative = bytes[pos_++] == '-';
    if (!fill()) return std::nullopt;
  }

  bool anyDigit = false;
  for (;;) {  // leading zeros, however many
    const std::size_t zeros = zeroRun(bytes + pos_, end_ - pos_);
    anyDigit |= zeros > 0;
    pos_ += zeros;
    if (pos_ < end_ || !fill()) break;
  }

  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  while (fill()) {
    const unsigned digit = bytes[pos_] - unsigned{'0'};
    if (digit > 9) break;
    magnitude = magnitude * 10 + digit;
    if (magnitude > limit) return std::nullopt;  // out of range: the rest is never read
    anyDigit = true;
    ++pos_;
  }
  if (!anyDigit) return std::nullopt;

  failed_ = false;
  return static_cast<std::int32_t>(negative ? 0 - magnitude : magnitude);
}

}  // namespace checker
