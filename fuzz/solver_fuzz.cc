// The solver's whole run over arbitrary input bytes. Every input must end
// with exactly one answer line and status 0, or with exactly the report of a
// malformed number and status 106; and the result must not depend on how
// the bytes arrive, nor on anything after the first end-of-text byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/solver_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const fuzz::Run whole = fuzz::runSolver(input);

  if (whole.status == 0) {
    if (!fuzz::isAnswerLine(whole.output)) fuzz::broken("not one answer line", whole);
  } else if (whole.status == 106) {
    if (!fuzz::isInputErrorReport(whole.output, 106)) fuzz::broken("not the report of a malformed number", whole);
  } else {
    fuzz::broken("a status other than 0 and 106", whole);
  }

  // The same bytes one at a time, and in reads whose sizes are the input's
  // own bytes: every split of a token, a line end or a report falls on some
  // read boundary.
  solver::FakePlatform byByte;
  byByte.recordWrites = false;
  byByte.input = input;
  byByte.chunk = 1;
  const fuzz::Run oneByte = solver::runToEnd(byByte);
  if (oneByte != whole) fuzz::differ("one byte per read", oneByte, whole);

  solver::FakePlatform planned;
  planned.recordWrites = false;
  planned.input = input;
  planned.chunks.assign(data, data + size);
  if (planned.chunks.empty()) planned.chunks.push_back(1);
  const fuzz::Run chunked = solver::runToEnd(planned);
  if (chunked != whole) fuzz::differ("read sizes taken from the input", chunked, whole);

  // The text ends at the first 0x1A: dropping what follows it, or putting
  // other bytes there, changes nothing.
  const std::size_t end = input.find('\x1A');
  if (end != std::string_view::npos) {
    const std::string_view text = input.substr(0, end + 1);
    const fuzz::Run cut = fuzz::runSolver(text);
    if (cut != whole) fuzz::differ("bytes after 0x1A dropped", cut, whole);
    const fuzz::Run other = fuzz::runSolver(std::string(text) + "7\r\n1 x\r\n$ 2147483648 -\r\n");
    if (other != whole) fuzz::differ("other bytes after 0x1A", other, whole);
  }
  return 0;
}
