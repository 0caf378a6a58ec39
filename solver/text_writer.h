// Buffered text output to standard output.
//
// Bytes collect in a 128-byte buffer that is written out when it fills, at
// every line end when standard output is a character device, and at the end
// of the run. A failed write stores its code in the shared IoResult; while a
// code is stored, every write does nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "solver/io_result.h"
#include "solver/platform.h"

namespace solver {

class TextWriter {
 public:
  // Opens output: asks the platform once whether standard output is a
  // character device. Both references must outlive the writer.
  TextWriter(Platform& platform, IoResult& ioResult);
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void writeText(std::string_view text);
  void writeChar(char c);
  // Decimal, with a leading "-" when negative, no leading zeros or blanks.
  void writeNumber(std::int32_t v);
  // CR LF; on a character device the line is written out at once.
  void writeLineEnd();

  // Writes out the buffered bytes now. A failure stores its code: on a disk
  // file or pipe a short write counts as a full disk (101); on a character
  // device only an error the system reports counts.
  void flush();

  // Writes out the buffered bytes at the end of the run; a failure is ignored.
  void close();

  Platform& platform() { return platform_; }
  IoResult& ioResult() { return ioResult_; }

 private:
  static constexpr std::size_t kBufferSize = 128;

  void writeOut(bool reportFailure);

  Platform& platform_;
  IoResult& ioResult_;
  const bool characterDevice_;
  std::array<char, kBufferSize> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace solver
