// How far a run of white space, or of the digit 0, goes: the checker's
// reader spends most of its time on a hostile file here, so the runs are
// measured many bytes a step with vector compares where the processor has
// them (AVX2 when it reports it, SSE2 on every x86-64), and a byte at a time
// elsewhere. Every form gives the same answer as the plain loop.
#pragma once

#include <cstddef>

namespace checker {

// White space as formatted extraction has it: blank, tab, LF, VT, FF, CR.
constexpr bool isSpace(unsigned char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') < 5; }

// The number of bytes from p, of the n there, before the first that is not
// white space (n when all are).
std::size_t spaceRun(const unsigned char* p, std::size_t n);

// The number of bytes from p, of the n there, before the first that is not '0'.
std::size_t zeroRun(const unsigned char* p, std::size_t n);

// Each form on its own, for the tests that hold the fast forms to the plain
// one. A form the processor (or the build) lacks is not available.
enum class RunForm { kPlain, kSse2, kAvx2 };
bool isAvailable(RunForm form);
std::size_t spaceRun(RunForm form, const unsigned char* p, std::size_t n);
std::size_t zeroRun(RunForm form, const unsigned char* p, std::size_t n);

}  // namespace checker
