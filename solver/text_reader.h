// Buffered text input from standard input, with DOS text rules.
//
// Numbers are tokens separated by bytes of value 0x20 or less; a line ends at
// CR, and an LF right after that CR belongs to the same line end; the byte
// 0x1A ends the text as though the input ended there. A failed read stores
// its code in the shared IoResult; while a code is stored, every operation
// does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "solver/io_result.h"
#include "solver/platform.h"
#include "solver/text_writer.h"

namespace solver {

class TextReader {
 public:
  // All three must outlive the reader. The writer is needed to end the run
  // when the user interrupts it during a read.
  TextReader(Platform& platform, IoResult& ioResult, TextWriter& output);
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Reads one number token: skips bytes of value 0x20 or less, then takes up
  // to 32 bytes above 0x20. The token is an optional sign and either decimal
  // digits within the 32-bit signed range or "$" and hexadecimal digits that
  // fit in 32 bits (taken as a signed pattern). An empty token, at the end of
  // input or in front of 0x1A, returns 0 and is no error. Any other token that
  // is not such a number stores 106 and returns 0.
  std::int32_t readNumber();

  // Consumes the rest of the current line through its CR and an LF right
  // after it. Stops in front of 0x1A, or at the end of input.
  void skipLine();

 private:
  static constexpr std::size_t kBufferSize = 128 * 1024;
  static constexpr std::size_t kMaxToken = 32;
  static constexpr char kEndOfText = 0x1A;

  // Makes at least one unread byte available. False at the end of input or
  // after a failed read, both of which are final.
  bool fill() { return pos_ < end_ || refill(); }
  bool refill();

  Platform& platform_;
  IoResult& ioResult_;
  TextWriter& output_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
};

}  // namespace solver
