#include <cstdio>

#include "names/shown_text.h"
#include "problem_package/formats.h"
#include "problem_package/yaml_text.h"
#include "problem_package/statement_pdf.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// A CMS testcase's name, as CMS gives it: its number in three digits.
std::string testcaseName(std::size_t i) {
  char name[24];
  std::snprintf(name, sizeof name, "%03zu", i);
  return name;
}

}  // namespace

fs::path programFile(const char* self) {
  std::error_code error;
  const fs::path running = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path(self) : running;
}

fs::path checkerFile(const Options& o, const char* self) {
  return o.checker ? *o.checker : programFile(self).parent_path() / "checker-cms";
}

// The sample is testcase 000, public and scored as every other; the tests
// follow by name. Every testcase is public with full feedback unless only
// the sample is to be; the best submission counts; no tokens.
std::optional<Files> cmsPackage(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                const char* self) {
  const std::optional<std::vector<Block>> text = taskStatement(o, sample, tests);
  if (!text) return std::nullopt;
  Files files;
  std::vector<const Test*> testcases{&sample};
  for (const Test& t : tests) testcases.push_back(&t);
  // Every text is double-quoted, so that it reads as the string given (a
  // name "0777" or "true" too, which CMS would refuse as a number or a
  // truth value); only the limits, checked as numbers, and the count are
  // plain.
  files["task.yaml"] = {yamlLine("name", o.name) + yamlLine("title", titleOf(*text)) + yamlLine("primary_language", "en") +
                            "time_limit: " + o.timeLimit + "\nmemory_limit: " + o.memoryLimit +
                            "\nn_input: " + std::to_string(testcases.size()) + "\n" + yamlLine("infile", "") +
                            yamlLine("outfile", "") + yamlLine("token_mode", "disabled") + yamlLine("score_mode", "max") +
                            yamlLine("feedback_level", "full") +
                            yamlLine("public_testcases", o.publicSample ? "0" : "all"),
                        false};
  std::string index;
  for (std::size_t i = 0; i < testcases.size(); ++i) {
    files["input/input" + std::to_string(i) + ".txt"] = inputFile(*testcases[i]);
    files["output/output" + std::to_string(i) + ".txt"] = {testcases[i]->answer, false};
    index += testcaseName(i) + " " + testcases[i]->name + "\n";
  }
  // CMS numbers its testcases: which test each one is.
  files["testcases.txt"] = {index, false};
  files["statement/statement.pdf"] = {toPdf(*text), false};
  const fs::path checker = checkerFile(o, self);
  const std::optional<std::string> program = readSetterFile(checker);
  if (!program || program->empty()) {
    std::fprintf(stderr, "problem-package: the checker %s %s (name it with --checker FILE)\n",
                 names::shownText(checker.string()).c_str(), program ? "is empty" : "cannot be read");
    return std::nullopt;
  }
  files["check/checker"] = {*program, true};
  return files;
}

}  // namespace problem_package
