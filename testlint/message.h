// The parts of a finding's message, each made without an allocation of its
// own, and the message made of them in one.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "format_text/ascii_text.h"
#include "solver/text_reader.h"

namespace testlint {

// A number as a part of a message.
class Decimal {
 public:
  explicit Decimal(std::int64_t n) : size_(static_cast<std::size_t>(std::to_chars(digits_, std::end(digits_), n).ptr - digits_)) {}
  operator std::string_view() const { return {digits_, size_}; }

 private:
  char digits_[20];
  std::size_t size_;
};

// The first kMaxBytes bytes as a message shows them, as
// format_text::asciiText writes them.
class Shown {
 public:
  explicit Shown(std::string_view bytes) : size_(format_text::asciiText(bytes.substr(0, kMaxBytes), text_)) {}
  operator std::string_view() const { return {text_, size_}; }

  static constexpr std::size_t kMaxBytes = 32;  // the most a finding shows
  static_assert(kMaxBytes >= solver::kMaxToken);

 private:
  char text_[format_text::kAsciiTextPerByte * kMaxBytes];
  std::size_t size_;
};

// A message from its parts, each text, a Decimal or Shown bytes, made in one
// allocation: a file can hold many findings that are shown.
template <typename... Parts>
std::string message(const Parts&... parts) {
  std::string text;
  text.reserve((std::string_view(parts).size() + ...));
  (text.append(std::string_view(parts)), ...);
  return text;
}

// "pair N", what a line skip follows.
class PairName {
 public:
  explicit PairName(std::int32_t index) {
    std::memcpy(text_, "pair ", 5);
    size_ = static_cast<std::size_t>(std::to_chars(text_ + 5, std::end(text_), index).ptr - text_);
  }
  operator std::string_view() const { return {text_, size_}; }

 private:
  char text_[16];
  std::size_t size_;
};

}  // namespace testlint
