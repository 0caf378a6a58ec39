/*
 * Gathers output characters in a fixed buffer and hands them to the platform in blocks. Text,
 * numbers and line ends all go through writeChar, and each block leaves through writeOut, the one
 * place where a failed transfer becomes a stored code. That code then silences the writing methods
 * and flush, but not close.
 */
#include "solver/text_writer.h"

#include <limits>

namespace solver {

TextWriter::TextWriter(Platform& platform, IoResult& ioResult)
    : platform_(platform), ioResult_(ioResult), characterDevice_(platform.outputIsCharacterDevice()) {}

void TextWriter::writeText(std::string_view text) {
  for (const char c : text) writeChar(c);
}

void TextWriter::writeChar(char c) {
  if (ioResult_.failed()) return;
  buffer_[used_++] = c;
  // Emptying at 128 keeps used_ a valid index for the next character.
  if (used_ == buffer_.size()) writeOut(true);
}

void TextWriter::writeNumber(std::int32_t v) {
  if (ioResult_.failed()) return;
  // Widen first so that the magnitude of INT32_MIN is representable.
  std::int64_t magnitude = v;
  if (magnitude < 0) {
    writeChar('-');
    magnitude = -magnitude;
  }
  // digits10 is 9; one more makes room for the ten digits of 2147483648.
  char digits[std::numeric_limits<std::int32_t>::digits10 + 1];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) writeChar(digits[--n]);
}

void TextWriter::writeLineEnd() {
  if (ioResult_.failed()) return;
  writeChar('\r');
  writeChar('\n');
  if (characterDevice_) writeOut(true);
}

void TextWriter::flush() {
  if (ioResult_.failed()) return;
  writeOut(true);
}

// Skips the check for a stored code, so text buffered before an error still goes out.
void TextWriter::close() { writeOut(false); }

void TextWriter::writeOut(bool reportFailure) {
  if (used_ == 0) return;
  const std::size_t asked = used_;
  // The buffer is emptied whatever the outcome: bytes that could not be
  // stored are not tried again.
  used_ = 0;
  const Transfer done = platform_.write({buffer_.data(), asked});
  if (!reportFailure) return;
  if (characterDevice_) {
    if (done.error != 0) ioResult_.fail(static_cast<std::uint16_t>(done.error));
  } else if (done.error != 0 && !done.noSpace) {
    ioResult_.fail(static_cast<std::uint16_t>(done.error));
  } else if (done.error != 0 || done.bytes < asked) {
    ioResult_.fail(kDiskFull);
  }
}

}  // namespace solver
