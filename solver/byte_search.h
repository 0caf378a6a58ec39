// The searches of the reader's long runs, each in one pass: a line skip's
// first CR, LF or 0x1A, and the end of a run of separators. The reader alone
// finds a line's CR and then its 0x1A, each with memchr; a listener also
// hears of the first LF before them, and a third pass over a long line would
// cost as much as either of the other two. Runs of blanks can be long
// (padding, indentation) and come in a buffer at a time.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace solver {

// The index of the first byte of `bytes` that is a CR, an LF or 0x1A, or
// bytes.size() when there is none.
std::size_t findLineBreakOrEndOfText(std::string_view bytes);

// The index of the first byte of `bytes` that is no separator (above 0x20)
// or is 0x1A, or bytes.size() when there is none: the length of the run of
// separators other than 0x1A that starts the bytes.
std::size_t findSeparatorRunEnd(std::string_view bytes);

// The index of the first byte of `bytes` below 0x20 (a control byte), or
// bytes.size() when there is none.
std::size_t findControl(std::string_view bytes);

// How many bytes of `bytes` are `c`: how many lines a run of LF-only line
// ends holds, which a listener counts.
std::size_t countByte(std::string_view bytes, char c);

// Each way of those searches this machine can run (with AVX2 where an x86-64
// processor has it, with SSE2 on every x86-64, then eight bytes or one at a
// time on every machine), so that tests hold every one of them to the same
// answers.
struct ByteSearch {
  const char* name;
  std::size_t (*lineBreak)(std::string_view bytes);
  std::size_t (*separatorRunEnd)(std::string_view bytes);
  std::size_t (*control)(std::string_view bytes);
  std::size_t (*count)(std::string_view bytes, char c);
};
std::span<const ByteSearch> byteSearches();

}  // namespace solver
