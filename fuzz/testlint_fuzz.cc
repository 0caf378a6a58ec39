// The linter on arbitrary bytes. It must not crash or hang, and the pairs
// its scan finds (the scan that places every warning), tallied again, must
// give the answer the solver's own code gives on the same bytes, so that
// each warning describes what the solver really reads. The scan must not
// depend on how the bytes arrive either.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/escaped.h"
#include "testlint/scan.h"
#include "testlint/solver_run.h"
#include "testlint/tally.h"

namespace {

[[noreturn]] void broken(const char* what, std::string_view input, const std::string& got, const std::string& want) {
  std::fprintf(stderr, "testlint: %s\n  input: \"%s\"\n  got:   \"%s\"\n  want:  \"%s\"\n", what,
               fuzz::escaped(input).c_str(), fuzz::escaped(got).c_str(), fuzz::escaped(want).c_str());
  std::abort();
}

std::string described(const testlint::ScanResult& r) {
  std::string text;
  for (const testlint::Finding& f : r.findings) {
    text += std::to_string(static_cast<int>(f.kind)) + "@" + std::to_string(f.line) + ":" +
            std::to_string(f.offset) + " " + f.text + "\n";
  }
  for (const std::uint64_t n : r.total) text += std::to_string(n) + " ";
  return text + "\n" + testlint::answerOf(r.pairs, r.zeroPairs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  testlint::StringSource forSolver(input);
  const solver::RunResult run = testlint::runSolver(forSolver);
  testlint::StringSource forScan(input);
  const testlint::ScanResult result = testlint::scan(forScan);

  if (result.stopsWith106 != (run.status == 106)) {
    broken("the scan and the solver disagree on a malformed number", input,
           result.stopsWith106 ? "106" : "no 106", std::to_string(run.status));
  }
  if (!result.stopsWith106 && testlint::answerOf(result.pairs, result.zeroPairs) != run.output) {
    broken("the scan's pairs give another answer than the solver", input, testlint::answerOf(result.pairs, result.zeroPairs),
           run.output);
  }
  if (result.findings.size() > testlint::ScanResult::kMaxShown * static_cast<std::size_t>(testlint::Kind::kCount)) {
    broken("more findings shown than the cap", input, std::to_string(result.findings.size()), "");
  }

  // One byte a read, and reads of a size taken from the input: every split
  // of a token, a line end or a 0x1A falls on some read boundary.
  // The results are compared whole; the text of each is made only to show
  // a difference.
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{1} + (size == 0 ? 0 : data[0] % 64)}) {
    testlint::StringSource pieces(input, chunk);
    const testlint::ScanResult got = testlint::scan(pieces);
    if (!(got == result)) broken("the scan depends on the read sizes", input, described(got), described(result));
  }
  return 0;
}
