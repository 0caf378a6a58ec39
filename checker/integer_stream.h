// Formatted integer extraction from a file, read as bytes.
//
// Each read skips white space (blank, tab, CR, LF, VT, FF), then takes an
// optional "+" or "-" and decimal digits. A read that finds no number, or a
// value outside the 32-bit signed range, fails; the stream then stays failed
// and every later read fails at once without reading anything.
//
// The file is written by a contestant's program, so the cost is bounded
// whatever it holds: the stream reads no further than the end of the number
// it returns (plus at most one buffer), in time linear in what it reads, in
// constant memory, and stops at the first digit that makes a value too large.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace checker {

class IntegerStream {
 public:
  // Large enough that the system's copy, not the call, is the cost of a read.
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

  explicit IntegerStream(std::size_t bufferSize = kDefaultBufferSize);
  ~IntegerStream();
  IntegerStream(const IntegerStream&) = delete;
  IntegerStream& operator=(const IntegerStream&) = delete;

  // Opens path for reading and reads its first bytes. False when the file
  // cannot be opened, or is neither a regular file nor a pipe; opening never
  // waits. A first read that fails leaves it open, with readFailed().
  [[nodiscard]] bool open(const char* path);

  // Reads from a stream that is already open (null: none), which it then
  // owns and closes; otherwise as open(path).
  [[nodiscard]] bool open(std::FILE* file);

  // Whether both streams are open on one and the same file, by whatever names.
  [[nodiscard]] bool isSameFileAs(const IntegerStream& other) const;

  // The next integer, or nothing when the read fails.
  [[nodiscard]] std::optional<std::int32_t> read();

  // Whether the system failed to read the file (not its end, nor a number
  // that is not there).
  [[nodiscard]] bool readFailed() const { return readError_; }

 private:
  // Makes at least one unread byte available; false at the end of the file
  // or after a read error.
  bool fill() { return pos_ < end_ || refill(); }
  bool refill();

  struct FreeBuffer {
    void operator()(char* p) const;
  };

  std::FILE* file_ = nullptr;
  const std::size_t size_;
  std::unique_ptr<char, FreeBuffer> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;  // the file has ended, or failed: nothing more to read
  bool readError_ = false;
  bool failed_ = false;
};

}  // namespace checker
