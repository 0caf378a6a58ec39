// problem-package's command line: one table of options, read the GNU way
// (--opt VALUE and --opt=VALUE; --help, -h and --version alone).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "problem_package/format.h"
#include "testlint/report.h"

namespace problem_package {

struct Options {
  const Format* format = nullptr;  // the table's row for --format
  std::filesystem::path tests;
  std::optional<std::filesystem::path> recipe;  // --generate: the tests are made from it into `tests` first
  std::filesystem::path out;
  std::int32_t timeLimitMs = 1000;                    // under an hour
  std::uint64_t memoryLimit = std::uint64_t{256} << 20;  // bytes, a whole number of MiB
  int points = 1;                   // DMOJ: each test case's points
  std::optional<std::filesystem::path> sample;
  std::optional<std::filesystem::path> checker;
  bool publicSample = false;  // CMS: only the sample's result is public
  std::string title;          // the problem's title; empty: the statement's
  std::string name = "rootcheck";  // CMS: the task's short name
  std::string license;        // ICPC: problem.yaml's licence, if given
  std::string rightsOwner;    // ICPC: and its rights owner
  std::optional<std::filesystem::path> statement;  // the statement's source, if not the bundled one
  bool force = false;         // replace OUT whatever it holds
  bool noSubmissions = false;  // ship no jury submissions, and check none
  bool timeLimitFromRuns = false;  // state the limit the runs suggest, measured within timeLimitMs
  testlint::Allowed allowed{};
};

// The limit the runs are made within for --time-limit-from-runs, when
// --time-limit is not given.
inline constexpr std::int32_t kMeasuringLimitMs = 10000;

// The exit statuses.
inline constexpr int kWritten = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsage = 2;

// The time limit as a package writes it: seconds, in decimal, with no
// trailing zero after the point (1, 2.5, 0.125).
std::string secondsText(std::int32_t milliseconds);

// The line that builds the kinds taken with --allow into a one-file input
// validator, "#define TESTLINT_ALLOW "low-16"" after a comment that says
// so; empty when none is taken.
std::string allowDefine(const Options& o);

// The memory limit in MiB.
inline std::uint64_t memoryLimitMiB(const Options& o) { return o.memoryLimit >> 20; }

// The options, with --format one of the formats given, or the status to
// exit with once --help, --version or the reason for a refusal has been
// written (to standard output and standard error).
std::variant<Options, int> parseOptions(int argc, const char* const* argv, FormatTable formats);

}  // namespace problem_package
