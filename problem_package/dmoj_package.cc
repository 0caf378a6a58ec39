#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "format_text/yaml_text.h"
#include "problem_package/embedded_files.h"
#include "problem_package/formats.h"
#include "problem_package/submissions.h"

namespace problem_package {

using format_text::yamlLine;
using format_text::yamlText;
namespace {

// One test case of init.yml: its input and its answer, by their paths in
// the folder, and its points.
std::string caseLine(const std::string& input, const std::string& answer, int points) {
  return "- {in: " + yamlText(input) + ", out: " + yamlText(answer) + ", points: " + std::to_string(points) + "}\n";
}

// What the site holds and init.yml does not: the limits and the scoring,
// with this package's values, and what each submission must be judged.
std::string siteSettings(const Options& o, const std::string& code, const std::string& title,
                         const std::vector<std::string>& cases, const Files& submissions) {
  const std::uint64_t mebibytes = memoryLimitMiB(o);
  const int total = static_cast<int>(cases.size()) * o.points;
  std::string text =
      "The DMOJ problem " + code + ": what to set on the site\n\n"
      "The judge reads the tests, their answers and the checker from this folder,\n"
      "which goes into a folder of the judge's problem_storage_globs under the name\n" +
      code + ". The site holds the rest: make the problem with the code " + code +
      "\n(Admin, Problems, Add problem) and set\n\n"
      "  Problem name:          " + title + "\n" +
      "  Time limit:            " + secondsText(o.timeLimitMs) + " (seconds)\n" +
      "  Memory limit:          " + std::to_string(mebibytes * 1024) + " (KB, that is " + std::to_string(mebibytes) +
      " MiB)\n" +
      "  Allows partial points: yes, for each case's points (" + std::to_string(cases.size()) + " cases, " +
      std::to_string(o.points) + (o.points == 1 ? " point" : " points") + " each, " + std::to_string(total) +
      " in all);\n"
      "                         without it a submission short of every case scores 0\n"
      "  Allowed languages:     C++ at least; the judge builds the checker with its\n"
      "                         CPP20 executor, which it must have\n\n"
      "The site's test data page writes an init.yml of its own: leave it unsaved, or\n"
      "set the checker there as init.yml has it. The statement is statement.html.\n\n"
      "The cases, in the order they run (the sample first):\n";
  for (const std::string& c : cases) text += "  " + c + "\n";
  if (!submissions.empty()) {
    text += "\nThe jury's submissions, and what DMOJ must judge each:\n";
    for (const auto& [path, file] : submissions) {
      if (path.starts_with("submissions/accepted/")) {
        text += "  " + path + ": AC, every point\n";
      } else {
        text += "  " + path + ": WA, told apart by " + toldApartBy(file.bytes) + "\n";
      }
    }
  }
  return text;
}

}  // namespace

std::optional<std::string> dmojCodeFault(const std::filesystem::path& out) {
  const std::string name = outPath(out).filename().string();
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!plain) return "a DMOJ problem folder is named for the problem's code: letters, digits and '_' (such as rootcheck)";
  return std::nullopt;
}

std::optional<Files> dmojPackage(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                 const Files& submissions) {
  const std::optional<std::vector<Block>> text = taskStatement(o, sample, tests);
  if (!text) return std::nullopt;
  Files files;
  // binary_data keeps every byte of the tests and answers: without it DMOJ
  // turns CR LF and CR into LF and ends the file with one, and the solver
  // reads no line of LF alone. The checker is the one-file source, built by
  // the judge; its report file is its standard output, which DMOJ shows as
  // the case's feedback (and as the reason of an internal error).
  std::string yaml = "binary_data: true\nchecker:\n  " + yamlLine("name", "bridged") + "  args:\n";
  for (const auto& [key, value] : {std::pair{"files", "checker-testlib.cc"},
                                   {"lang", "CPP20"},
                                   {"type", "testlib"},
                                   {"args_format_string", "{input_file} {output_file} {answer_file} /dev/stdout"}}) {
    yaml += "    " + yamlLine(key, value);
  }
  yaml += "test_cases:\n";
  std::vector<std::string> cases;
  const auto add = [&](const std::string& folder, const Test& t) {
    const std::string input = folder + "/" + t.name + ".in";
    const std::string answer = folder + "/" + t.name + ".out";
    files[input] = inputFile(t);
    files[answer] = {t.answer, false};
    yaml += caseLine(input, answer, o.points);
    cases.push_back(folder + "/" + t.name);
  };
  add("sample", sample);
  for (const Test& t : tests) add("tests", t);
  files["init.yml"] = {yaml, false};
  std::optional<std::string> checker = carriedFile("single/checker-testlib.cc");
  if (!checker) return std::nullopt;
  files["checker-testlib.cc"] = {std::move(*checker), false};
  files["statement.html"] = {toHtml(*text), false};
  const std::string code = outPath(o.out).filename().string();
  files["site-settings.txt"] = {siteSettings(o, code, titleOf(*text), cases, submissions), false};
  files.insert(submissions.begin(), submissions.end());
  return files;
}

}  // namespace problem_package
