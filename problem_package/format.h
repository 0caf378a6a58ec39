// What a judge's format is, as one row of the table of formats: the names
// and files that tell its package apart, what its package states, what
// makes it, and its line of the help. Options parsing, main and the OUT plan
// read the row, so that a new format is a row and its builder.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "problem_package/out_folder.h"

namespace problem_package {

struct Options;
struct Test;

// An option that the format has no use for, and why: a run that gives it
// is told it is ignored.
struct Ignored {
  const char* option;
  const char* why;
};

struct Format {
  const char* name;        // as --format takes it
  const char* formatFile;  // the file only its package holds (OutPlan::formatFile)
  bool zipped;             // OUT.zip beside OUT, holding the same files
  // Whether the package states --memory-limit; if not, the judge's own
  // limit holds, and the submissions are checked within the default.
  bool statesMemoryLimit;
  const char* help;  // what it writes, on its line of the help
  // Where the recipe the tests were made from goes (--generate): a place
  // the judge's importer passes over.
  const char* recipeFile;
  std::span<const Ignored> ignored;
  // Why OUT's name cannot name this format's package; null: any name can.
  std::optional<std::string> (*outNameFault)(const std::filesystem::path& out);
  // With `zipped`: why OUT.zip would be past what a zip holds, found from
  // the tests folder's listing alone, before any test is read; null:
  // nothing to find.
  std::optional<std::string> (*zipBeyondLimits)(const Options& o);
  // The package's files from the tests, the sample and the submissions the
  // tests tell apart; nothing, with the reason on standard error, when it
  // cannot be made.
  std::optional<Files> (*build)(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                const Files& submissions);
};

using FormatTable = std::span<const Format>;

}  // namespace problem_package
