// The tests a package is made from: every regular file of the tests folder
// but the hidden ones, and the sample. Each is read by the solver's own code; its answer is the
// solver's.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "problem_package/options.h"
#include "problem_package/out_folder.h"
#include "problem_package/setter_files.h"
#include "testlint/kinds.h"

namespace problem_package {

struct Test {
  std::string name{};  // the test case's name
  std::filesystem::path file{};
  // The input's bytes while it is checked, and after that only for the
  // bundled sample, one given on a pipe, and every test when takeTests
  // keeps them: a test's regular file is otherwise read again when the
  // package needs it.
  std::string input{};
  std::string sha256{};  // the input's, as checked
  std::uint32_t crc32 = 0;  // the input's CRC-32, as checked: a read again is held to it
  std::string answer{};
  // What the solver's reading of it relies on: the kinds of linter finding
  // it has (allowed, since it was taken), and the distinct values it holds.
  std::array<std::uint64_t, static_cast<std::size_t>(testlint::Kind::kCount)> findings{};
  std::int32_t distinctValues = 0;
};

// The tests by name, or nothing when one is refused; each refusal, with
// the linter's findings, on standard error. Each test is read once, and its
// bytes kept for the package, when no submission is to read its file
// (--no-submissions) and all but the largest test come to no more than a
// quarter of it: the peak stays that of one test read again beside those
// kept (a quarter of the largest), and the largest is not read twice.
std::optional<std::vector<Test>> takeTests(const Options& o);

// The sample: the file given, or the bundled example; refused as a test is.
std::optional<Test> takeSample(const Options& o);

// The test's input as a file of the package: its bytes held by `t`, which
// outlives the package's plan, or read again from its file.
PackageFile inputFile(const Test& t);

// The test's input bytes, as checked; nothing, with the reason on standard
// error, when its file has changed since.
std::optional<std::string> inputOf(const Test& t);

}  // namespace problem_package
