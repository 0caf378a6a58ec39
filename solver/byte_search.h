// The searches of the reader's long runs, each in one pass: a line skip's
// first CR, LF or 0x1A; past an LF, its first CR or 0x1A with the LFs
// before it; the end of a run of separators, and its first byte that is no
// blank. The reader alone finds a line's CR and then its 0x1A, each with
// memchr; a listener also hears of the first LF before them, of the LFs a
// skip passes and of a run's first control byte, and a further pass over a
// long line or run for those would cost as much as the search itself. Runs
// of blanks can be long (padding, indentation) and come in a buffer at a
// time.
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

// The index of the first byte of `bytes` that is no blank (0x20), or
// bytes.size() when there is none. In a run of separators, which holds no
// 0x1A, that is the first control byte: the reader finds it in the same
// pass as the run's end, for a listener that looks at control bytes.
std::size_t findNonBlank(std::string_view bytes);

// The first CR or 0x1A of some bytes, and how many LFs come before it.
struct LineRun {
  std::size_t end;        // its index, or the size of the bytes when there is none
  std::size_t lineFeeds;  // the LFs before end
};

// The line run that starts `bytes`, in one pass: a line skip that has met
// an LF alone tells its listener how many it passes.
LineRun findLineRun(std::string_view bytes);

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
  std::size_t (*nonBlank)(std::string_view bytes);
  std::size_t (*count)(std::string_view bytes, char c);
  LineRun (*lineRun)(std::string_view bytes);
};
std::span<const ByteSearch> byteSearches();

}  // namespace solver
