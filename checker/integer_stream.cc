#include "checker/integer_stream.h"

#include <new>

#include "checker/byte_runs.h"
#include "files/files.h"

namespace checker {
namespace {

// Page-aligned: the system copies into a misaligned buffer several times
// more slowly.
constexpr std::align_val_t kBufferAlignment{4096};

}  // namespace

void IntegerStream::FreeBuffer::operator()(char* p) const { ::operator delete[](p, kBufferAlignment); }

IntegerStream::IntegerStream(std::size_t bufferSize)
    : size_(bufferSize), buffer_(static_cast<char*>(::operator new[](bufferSize, kBufferAlignment))) {}

IntegerStream::~IntegerStream() {
  if (file_) std::fclose(file_);
}

bool IntegerStream::open(const char* path) { return open(files::openForReading(path)); }

bool IntegerStream::open(std::FILE* file) {
  file_ = file;
  if (!file_) return false;
  // The stream keeps its own buffer; the file's would only add a copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  refill();
  return true;
}

bool IntegerStream::isSameFileAs(const IntegerStream& other) const {
  return file_ && other.file_ && files::sameFile(file_, other.file_);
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
