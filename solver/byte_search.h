// The search a line skip makes when it has a listener: the first CR, LF or
// 0x1A in a run of bytes, in one pass. The reader alone finds a line's CR
// and then its 0x1A, each with memchr; a listener also hears of the first LF
// before them, and a third pass over a long line would cost as much as
// either of the other two.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace solver {

// The index of the first byte of `bytes` that is a CR, an LF or 0x1A, or
// bytes.size() when there is none.
std::size_t findLineBreakOrEndOfText(std::string_view bytes);

// Each way of that search this machine can run (the widest vectors it has,
// then narrower ones, then eight bytes at a time), so that tests hold every
// one of them to the same answers.
struct ByteSearch {
  const char* name;
  std::size_t (*find)(std::string_view bytes);
};
std::span<const ByteSearch> lineBreakSearches();

}  // namespace solver
