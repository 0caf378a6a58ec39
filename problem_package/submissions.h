// The jury's submissions: each built as a judge builds it and run on every
// test, so that a package ships only those whose result it can vouch for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "problem_package/out_folder.h"
#include "problem_package/program_run.h"
#include "problem_package/tests.h"

namespace problem_package {

// The command line a judge host compiles a C++ submission with, after the
// compiler's name.
inline constexpr const char* kJudgeCompileFlags[] = {"-O2", "-std=gnu++20"};

// How the submissions are built and run.
struct Judging {
  std::string compiler;              // the C++ compiler's command
  RunLimits compile;                 // the compiler's limits
  RunLimits run;                     // a submission's on each test
  std::filesystem::path workParent;  // where the work folder is made
};

// A run writes at most this much output: the answer is one line.
inline constexpr std::uint64_t kOutputLimit = std::uint64_t{16} << 20;

// A judge host's judging: ${CXX:-g++} with a minute of processor time per
// compiler process, each test within the time limit and the memory limit
// (MiB) as address space, the output within kOutputLimit, all in a folder
// under ${TMPDIR:-/tmp}.
Judging judgeHost(double timeLimit, std::uint64_t memoryLimitMiB);

// The jury's submissions the program carries, by their paths in an ICPC
// package (submissions/accepted/..., submissions/wrong_answer/...).
Files bundledSubmissions();

// The submissions by their paths in an ICPC package, those that the tests
// tell apart, each run on the tests in order: the accepted one must pass
// every test, and a wrong one must give a wrong answer on one, or it is left
// out with a word (and what test would tell it apart). Nothing, with the
// reason on standard error, when the accepted one fails or one does not
// build.
//
// Each compile and each run is a process group of its own in an empty
// folder of the work folder as its current folder, with no file of the
// tool's open but its standard input, output (a file) and error; when it
// ends, or is stopped at its limit, the whole group is killed and every
// process of it reaped before the next starts, so none outlives the call.
// The runs are one at a time, each submission's on the tests in order, so
// that neither a result nor a wall-time stop depends on other runs.
std::optional<Files> checkSubmissions(const Files& sources, const std::vector<Test>& tests, const Judging& judging);

// The same, each compile and run made by `runner`: the compile as
// {compiler, flags..., "-o", PROGRAM, SOURCE} with its messages into the
// output, a run as {PROGRAM} with the test as its input. Every file is in
// the work folder, which is gone when it returns.
std::optional<Files> checkSubmissions(const Files& sources, const std::vector<Test>& tests, const Judging& judging,
                                      Runner& runner);

// What kind of test tells a wrong submission from a right answer, as its
// source says on the line "// Told apart by: ...".
std::string toldApartBy(const std::string& source);

}  // namespace problem_package
