// Buffered text input from standard input, with DOS text rules.
//
// Numbers are tokens separated by bytes of value 0x20 or less; a line ends at
// CR, and an LF right after that CR belongs to the same line end; the byte
// 0x1A ends the text as though the input ended there. A failed read stores
// its code in the shared IoResult; while a code is stored, every operation
// does nothing.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "solver/io_result.h"
#include "solver/platform.h"

namespace solver {

// Converts one whole token (the bytes from at to end, none of value 0x20 or
// less): an optional sign and either decimal digits within the 32-bit
// signed range or "$" and hexadecimal digits that fit in 32 bits. Nothing
// when it is not such a number.
std::optional<std::int32_t> convertToken(const char* at, const char* end);

// The reading rules that a tool explaining them needs too.
// The byte that ends the text as though the input ended there (Ctrl-Z).
inline constexpr char kEndOfText = 0x1A;
// The longest token: a 33rd byte begins the next one.
inline constexpr std::size_t kMaxToken = 32;
// Whether a byte separates tokens: every byte of value 0x20 or less.
constexpr bool isSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// How a line skip ended.
enum class LineEnd {
  kNotYet,      // a part of the skip: the next part follows from the next read
  kCrLf,        // at a CR and the LF right after it
  kCr,          // at a CR with no LF after it
  kAtEndOfText,  // in front of 0x1A
  kEndOfInput,  // at the end of the input
};

// A token the reader took: where it starts, its bytes, and what they read as.
struct TokenRead {
  std::uint64_t offset;
  std::string_view bytes;
  std::int32_t value;  // 0 when it is no number
  bool isNumber;       // false: it is malformed, and 106 is stored
  bool split;          // cut after 32 bytes, with more to come
  bool hexadecimal;    // a number written with "$"
};

// A part of a line skip that the reader consumed, and what it found there.
struct SkipRead {
  std::uint64_t offset;
  std::string_view bytes;
  // Where in bytes the line's end starts: at its CR, or at 0 in the part
  // that follows a CR that ended the part before (an LF, or nothing); at
  // bytes.size() when the line does not end in this part. No CR comes
  // before it.
  std::size_t lineEndAt;
  // The first LF before lineEndAt, or lineEndAt when there is none.
  std::size_t firstLineFeed;
  // How many LFs come before lineEndAt.
  std::size_t lineFeeds;
  LineEnd end;  // kNotYet on every part but the last
};

// Told of everything a TextReader does, in the order it does it, each event
// with the byte offset in the input where it starts: a tool that explains
// how the input is read listens to the reader that reads it. Every byte the
// reader consumes is in exactly one event's bytes, so the events' bytes
// follow one another without a gap. The bytes live only for the call.
class ReadListener {
 public:
  virtual ~ReadListener() = default;
  // Separators passed over in front of a token, 0x1A or the end of the input
  // (in parts, when they run across reads). firstControl is the index in
  // bytes of their first control byte (below 0x20: a separator other than a
  // blank), or bytes.size() when they are blanks alone.
  virtual void separators(std::uint64_t offset, std::string_view bytes, std::size_t firstControl) = 0;
  // A token (see TokenRead).
  virtual void token(const TokenRead& token) = 0;
  // Bytes a line skip consumed, in parts (see SkipRead).
  virtual void lineSkip(const SkipRead& skip) = 0;
  // The reader stopped in front of a 0x1A, where it now stays: a read met
  // it, or the reading stops there (see tellStop).
  virtual void endOfText(std::uint64_t offset) = 0;
  // At the end of the reading (see tellRest): the bytes read from the input
  // and not consumed.
  virtual void rest(std::uint64_t offset, std::string_view bytes) = 0;
};

// Reads the test's text. Each step takes the listener to tell of what it
// does, or none: a listener's own type, when it is a final class, makes its
// events direct calls that the compiler folds into the reading loop, and the
// compiler sees that no event changes what the reader holds; through
// ReadListener the usual steps make virtual calls. The rare steps always
// tell through ReadListener: they run once per read, or for rare bytes.
// Every step of one reading takes the same listener.
class TextReader {
 public:
  // Both must outlive the reader. A user interrupt during a read is stored
  // in ioResult, as a failure is, and ends the reading for good.
  TextReader(Platform& platform, IoResult& ioResult);
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // Reads one number token: skips bytes of value 0x20 or less, then takes up
  // to 32 bytes above 0x20. The token is an optional sign and either decimal
  // digits within the 32-bit signed range or "$" and hexadecimal digits that
  // fit in 32 bits (taken as a signed pattern). An empty token, at the end of
  // input or in front of 0x1A, returns 0 and is no error. Any other token that
  // is not such a number stores 106 and returns 0.
  template <typename Listener = ReadListener>
  [[gnu::always_inline]] std::int32_t readNumber(Listener* listener = nullptr) {
    std::int32_t value;
    return readPlainDecimal(value, listener) ? value : readAnyNumber(listener);
  }

  // Consumes the rest of the current line through its CR and an LF right
  // after it. Stops in front of 0x1A, or at the end of input.
  template <typename Listener = ReadListener>
  [[gnu::always_inline]] void skipLine(Listener* listener = nullptr) {
    // The common case inline: the line ends right here, and its CR LF is in
    // the buffer.
    if (!ioResult_.failed() && end_ - pos_ >= 2 && buffer_[pos_] == '\r') {
      const std::size_t from = pos_;
      const bool lineFeed = buffer_[pos_ + 1] == '\n';
      pos_ += lineFeed ? 2 : 1;
      if (listener) {
        listener->lineSkip(
            {offsetOf(from), {buffer_ + from, pos_ - from}, 0, 0, 0, lineFeed ? LineEnd::kCrLf : LineEnd::kCr});
      }
      return;
    }
    skipAnyLine(listener);
  }

  // Whether no byte will ever be read again: the input has ended, or the
  // reader stands in front of 0x1A. Every number then reads as 0 and every
  // line skip consumes nothing. False while that is not known yet, before
  // the read that would tell, and once a code is stored.
  bool atEndOfText() const {
    if (ioResult_.failed()) return false;
    return pos_ < end_ ? buffer_[pos_] == kEndOfText : exhausted_;
  }

  // Tells the listener that the reading stops where the reader stands, when
  // that is in front of a 0x1A: no read may meet it again.
  void tellStop(ReadListener* listener) {
    if (listener && pos_ < end_ && buffer_[pos_] == kEndOfText) listener->endOfText(offsetOf(pos_));
  }

  // Tells the listener of the bytes read and not consumed, at the end.
  void tellRest(ReadListener* listener);

 private:
  // Each read is a system call: 128 KiB makes half as many as 64 KiB (a
  // 512 MiB file reads about 4 ms sooner in 60) and still stays in a core's
  // second-level cache while it is searched.
  static constexpr std::size_t kBufferSize = 128 * 1024;

  // The common case, inline and without a loop over the digits: separators,
  // then an optional sign, one to seven decimal digits and a separator, all
  // in the buffer. Consumes that and returns true; otherwise consumes at most
  // the separators and returns false. The fast paths are inlined at every
  // optimisation level: a judge host builds the one-file validators with
  // -O2, which would leave each a call.
  template <typename Listener>
  [[gnu::always_inline]] bool readPlainDecimal(std::int32_t& value, Listener* listener) {
    if (ioResult_.failed()) return false;
    // No listener can change the reader, so what it holds is read once and
    // not again after each event.
    const char* const buffer = buffer_;
    const std::size_t end = end_;
    const std::size_t from = pos_;
    std::size_t pos = from;
    while (pos < end && isSeparator(buffer[pos]) && buffer[pos] != kEndOfText) ++pos;
    pos_ = pos;
    if (listener && pos > from) {
      std::size_t control = from;
      while (control < pos && buffer[control] == ' ') ++control;
      listener->separators(offsetOf(from), {buffer + from, pos - from}, control - from);
    }
    if (end - pos <= kMaxToken) return false;  // the token may run past the buffer

    const char* p = buffer + pos;
    const bool negative = *p == '-';
    p += negative || *p == '+';
    std::uint32_t magnitude;
    const std::size_t digits = decimalPrefix(p, magnitude);
    if (digits == 0 || !isSeparator(p[digits])) return false;
    // The sign without a branch: half the numbers of a test may be negative,
    // in no order a predictor could learn. (m ^ mask) - mask is m for a mask
    // of 0, and -m for a mask of all ones.
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(negative);
    value = static_cast<std::int32_t>((magnitude ^ mask) - mask);
    const auto tokenEnd = static_cast<std::size_t>(p + digits - buffer);
    pos_ = tokenEnd;
    if (listener) listener->token({offsetOf(pos), {buffer + pos, tokenEnd - pos}, value, true, false, false});
    return true;
  }

  // Reads the decimal digits at the start of the 8 bytes at p. Returns how
  // many there are, from 1 to 7, with their value; 0 when there are none or
  // all 8 bytes are digits.
  [[gnu::always_inline]] static std::size_t decimalPrefix(const char* p, std::uint32_t& value) {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kOnes = 0x0101010101010101;
      std::uint64_t bytes;
      std::memcpy(&bytes, p, sizeof bytes);
      const std::uint64_t offsets = bytes ^ (kOnes * '0');  // digits become 0..9
      // High bit of each byte that is not a digit: 10 or more after the xor.
      const std::uint64_t nonDigits = (((offsets & (kOnes * 0x7F)) + kOnes * (0x80 - 10)) | offsets) & (kOnes * 0x80);
      if (nonDigits == 0) return 0;
      const std::size_t count = static_cast<std::size_t>(std::countr_zero(nonDigits)) / 8;
      if (count == 0) return 0;
      // Move the digits to the top bytes; the zero bytes below act as leading
      // zeros. Then combine neighbours: pairs, fours, eights.
      std::uint64_t v = offsets << (8 * (8 - count));
      v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
      v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
      v = v * 10000 + (v >> 32);
      value = static_cast<std::uint32_t>(v);
      return count;
    } else {
      std::size_t count = 0;
      value = 0;
      for (unsigned d; count < 8 && (d = static_cast<unsigned char>(p[count]) - unsigned{'0'}) <= 9; ++count) {
        value = value * 10 + d;
      }
      return count == 8 ? 0 : count;
    }
  }

  // Every other token, and every read that meets the end of the buffer.
  std::int32_t readAnyNumber(ReadListener* listener);

  // Every other line end.
  void skipAnyLine(ReadListener* listener);

  // Makes at least one unread byte available. False at the end of input or
  // after a failed read, both of which are final.
  bool fill() { return pos_ < end_ || refill(); }
  bool refill();
  // Stores the user's interrupt and ends the input; returns false.
  bool interrupted();

  // Page-aligned: the system copies into a misaligned buffer several times
  // more slowly.
  struct alignas(4096) Buffer {
    char bytes[kBufferSize];
  };

  // The offset in the input of buffer_[pos].
  std::uint64_t offsetOf(std::size_t pos) const { return base_ + pos; }

  // Tells the listener, if any, of the line skip's bytes from `from` to
  // pos_, whose line end starts at lineEnd and whose first LF before it is
  // at lineFeed, of lineFeeds LFs before it in all.
  void tellSkip(ReadListener* listener, std::size_t from, LineEnd end, std::size_t lineEnd, std::size_t lineFeed,
                std::size_t lineFeeds) {
    if (listener) {
      listener->lineSkip(
          {offsetOf(from), {buffer_ + from, pos_ - from}, lineEnd - from, lineFeed - from, lineFeeds, end});
    }
  }

  // The process's buffer when no other reader holds it; otherwise one from
  // the heap, kept in `own`. The destructor gives the process's back.
  static Buffer* takeBuffer(std::unique_ptr<Buffer>& own);

  Platform& platform_;
  IoResult& ioResult_;
  std::unique_ptr<Buffer> storage_;  // empty while the process's buffer is held
  char* const buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t base_ = 0;  // the offset in the input of buffer_[0]
  bool exhausted_ = false;
};

}  // namespace solver
