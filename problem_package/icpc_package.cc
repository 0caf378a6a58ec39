#include <filesystem>

#include "format_text/yaml_text.h"
#include "problem_package/embedded_files.h"
#include "problem_package/formats.h"
#include "problem_package/zip_writer.h"

namespace problem_package {

using format_text::yamlLine;

std::optional<std::string> icpcZipBeyondLimits(const Options& o) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::uint64_t>> entries;
  std::error_code error;
  for (fs::directory_iterator it(o.tests, error), end; !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    std::error_code sizeError;
    const std::uintmax_t size = it->file_size(sizeError);
    if (file.starts_with(".") || sizeError) continue;  // no test, or found when the tests are taken
    const std::string name = it->path().stem().string();
    entries.emplace_back("data/secret/" + name + ".in", size);
    entries.emplace_back("data/secret/" + name + ".ans", 0);
  }
  return zipBeyondLimits(entries);
}

std::optional<Files> icpcPackage(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                 const Files& submissions) {
  const std::optional<std::vector<Block>> text = taskStatement(o, sample, tests);
  if (!text) return std::nullopt;
  Files files;
  // Every text is double-quoted, so that it reads as the string given;
  // only the time limit, checked as a number, is plain.
  std::string yaml = yamlLine("name", titleOf(*text));
  if (!o.license.empty()) yaml += yamlLine("license", o.license);
  if (!o.rightsOwner.empty()) yaml += yamlLine("rights_owner", o.rightsOwner);
  const std::string seconds = secondsText(o.timeLimitMs);
  files["problem.yaml"] = {yaml + yamlLine("validation", "custom") + "limits:\n  time_limit: " + seconds + "\n", false};
  // DOMjudge 9.0 reads the time limit from these alone; later versions and
  // Kattis read problem.yaml.
  files["domjudge-problem.ini"] = {"timelimit = " + seconds + "\n", false};
  files[".timelimit"] = {seconds + "\n", false};
  files["problem_statement/problem.en.tex"] = {toLatex(*text), false};
  files["problem_statement/problem.html"] = {toHtml(*text), false};
  files["data/sample/" + sample.name + ".in"] = inputFile(sample);
  files["data/sample/" + sample.name + ".ans"] = {sample.answer, false};
  for (const Test& t : tests) {
    files["data/secret/" + t.name + ".in"] = inputFile(t);
    files["data/secret/" + t.name + ".ans"] = {t.answer, false};
  }
  // Each validator is one source, which every judge builds as it is, even
  // after copying the folder flat; the kinds allowed are built in.
  const std::optional<std::string> checker = carriedFile("single/checker-icpc.cc");
  const std::optional<std::string> lint = carriedFile("single/testlint-icpc.cc");
  if (!checker || !lint) return std::nullopt;
  files["output_validators/checker_icpc/checker_icpc.cc"] = {*checker, false};
  files["input_validators/testlint_icpc/testlint_icpc.cc"] = {allowDefine(o) + *lint, false};
  files.insert(submissions.begin(), submissions.end());
  return files;
}

}  // namespace problem_package
