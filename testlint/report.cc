/*
 * Turns a scan's totals and kept findings into printed lines, and turns kind ids from a command
 * line or a list into entries of the Allowed table. The labels in the report and the number in its
 * summary both go through counts(), so they agree on what is a warning. Both ways of taking a kind
 * go through warningKind(), which refuses the id of a mere note just as it refuses an unknown one.
 */
#include "testlint/report.h"

#include <algorithm>
#include <optional>

#include "format_text/shown_text.h"

namespace testlint {
namespace {

// The solver's output without its CR LF, for a message.
std::string withoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A note never counts, whatever its entry in allowed holds.
bool counts(Kind kind, const Allowed& allowed) {
  return isWarning(kind) && !allowed[static_cast<std::size_t>(kind)];
}

// The kind of warning whose id is given, if there is one.
std::optional<Kind> warningKind(const char* id) {
  // A null id, as when --allow is the last argument, is no kind and never reaches kindOfId.
  const std::optional<Kind> k = id ? kindOfId(id) : std::nullopt;
  return k && isWarning(*k) ? k : std::nullopt;
}

// Tells on standard error, as "program: why one of: KIND...", that a kind
// of warning was wanted, and which kinds there are.
void refuseKind(const char* program, const std::string& why) {
  std::fprintf(stderr, "%s: %s one of:", program, why.c_str());
  for (std::size_t i = 0; i < Allowed{}.size(); ++i) {
    if (isWarning(static_cast<Kind>(i))) std::fprintf(stderr, " %s", kindId(static_cast<Kind>(i)));
  }
  std::fputc('\n', stderr);
}

}  // namespace

std::uint64_t warningsOf(const ScanResult& result, const Allowed& allowed) {
  std::uint64_t n = 0;
  for (std::size_t k = 0; k < result.total.size(); ++k) {
    // Summed from the totals, since findings keeps at most kMaxShown of a kind.
    if (counts(static_cast<Kind>(k), allowed)) n += result.total[k];
  }
  return n;
}

void report(std::FILE* out, const std::string& fileName, const ScanResult& result, bool quiet, const Allowed& allowed) {
  const std::string name = format_text::shownText(fileName);
  if (!quiet) {
    for (const Finding& f : result.findings) {
      // What does not count is either an allowed warning or a note; the second test tells them
      // apart.
      const char* label = counts(f.kind, allowed) ? "warning" : isWarning(f.kind) ? "allowed" : "note";
      std::fprintf(out, "%s:%llu: byte %llu: %s: %s [%s]\n", name.c_str(), static_cast<unsigned long long>(f.line),
                   static_cast<unsigned long long>(f.offset), label, f.text.c_str(), kindId(f.kind));
    }
    for (std::size_t k = 0; k < result.total.size(); ++k) {
      // With kMaxShown + 3 findings of a kind, the loop above printed kMaxShown of them and this
      // line says "and 3 more".
      if (result.total[k] > ScanResult::kMaxShown) {
        const auto kind = static_cast<Kind>(k);
        std::fprintf(out, "%s: and %llu more: %s [%s]\n", name.c_str(),
                     static_cast<unsigned long long>(result.total[k] - ScanResult::kMaxShown), kindName(kind),
                     kindId(kind));
      }
    }
  }
  const std::uint64_t warnings = warningsOf(result, allowed);
  const std::string count = warnings == 0 ? "no warnings"
                            : warnings == 1 ? "1 warning"
                                            : std::to_string(warnings) + " warnings";
  const solver::RunResult& run = result.run;
  const std::string answer = run.status == 0
                                 ? "the solver answers " + withoutLineEnd(run.output)
                                 : "the solver stops with \"" + withoutLineEnd(run.output) + "\", exit status " +
                                       std::to_string(run.status);
  std::fprintf(out, "%s: %s; %s\n", name.c_str(), count.c_str(), answer.c_str());
}

bool takeAllowed(const char* program, const char* kind, Allowed& allowed) {
  const std::optional<Kind> k = warningKind(kind);
  if (!k) {
    refuseKind(program, "--allow takes a kind of warning,");
    return false;
  }
  allowed[static_cast<std::size_t>(*k)] = true;
  return true;
}

bool takeAllowedList(const char* program, const char* from, std::string_view kinds, Allowed& allowed) {
  // For "a,b" the first pass ends at 1 and restarts at 2; the second finds no comma, so min() ends
  // it at 3, and start becomes 4, which stops the loop.
  for (std::size_t start = 0; start < kinds.size();) {
    const std::size_t end = std::min(kinds.find(',', start), kinds.size());
    // The copy gives warningKind the terminating null that a piece of the list lacks.
    const std::string kind(kinds.substr(start, end - start));
    const std::optional<Kind> k = warningKind(kind.c_str());
    if (!k) {
      // The reason stops at "each" because refuseKind goes on with " one of:" and the ids.
      refuseKind(program, std::string(from) + " \"" + format_text::shownText(kinds) + "\" names \"" +
                              format_text::shownText(kind) + "\", not a kind of warning; it takes \"kind,kind\", each");
      // Kinds earlier in the list are already set in allowed at this point.
      return false;
    }
    allowed[static_cast<std::size_t>(*k)] = true;
    start = end + 1;
  }
  return true;
}

}  // namespace testlint
