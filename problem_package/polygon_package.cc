#include <algorithm>
#include <cstdio>
#include <string>

#include "format_text/xml_text.h"
#include "problem_package/embedded_files.h"
#include "problem_package/formats.h"
#include "problem_package/statement_pdf.h"

namespace problem_package {
namespace {

// The source type Polygon gives a C++ file: the checker and the
// submissions build as C++17 (CMS's loader builds the checker with g++'s
// default, gnu++17); the validator needs C++20.
constexpr char kCpp17[] = "cpp.g++17";
constexpr char kCpp20[] = "cpp.gcc13-64-winlibs-g++20";

// The test's path in the package, by its number from 1: tests/01 to
// tests/99, then tests/100 and on, as printf's %02d writes them, which is
// how Polygon and CMS's loader name a test.
std::string testPath(std::size_t number) {
  char path[32];
  std::snprintf(path, sizeof path, "tests/%02zu", number);
  return path;
}

// The solution's tag, from its folder: the first accepted one is the main
// solution, the others accepted; wrong_answer is wrong-answer.
std::string solutionTag(const std::string& path, bool& mainTaken) {
  const std::string folder = path.substr(0, path.rfind('/')).substr(path.find('/') + 1);
  if (folder == "accepted") {
    if (mainTaken) return "accepted";
    mainTaken = true;
    return "main";
  }
  std::string tag = folder;
  for (char& c : tag) c = c == '_' ? '-' : c;
  return tag;
}

// One <source> element, its path and type escaped as every attribute is.
std::string sourceLine(const std::string& indent, const std::string& path, const char* type) {
  return indent + "<source path=\"" + format_text::xmlText(path) + "\" type=\"" + type + "\"/>\n";
}

// CMS's own settings, run by its polygon_task loader as Python: `general`
// goes into the task, datasets["tests"] into the dataset. The loader runs
// the file before it converts a test, so it stops the import where
// dos2unix would rewrite the CR LF tests.
std::string cmsConf(const std::string& name) {
  return "# CMS's settings for the task " + name +
         ", which cmsImportTask -L polygon_task reads:\n"
         "# `general` goes into the task, datasets[\"tests\"] into its dataset.\n"
         "import shutil\n"
         "\n"
         "# With a dos2unix on the PATH the loader rewrites every test and answer\n"
         "# to LF line ends, in place, before it stores them; this task's tests must\n"
         "# reach the submissions as CR LF. The loader runs this file first, so the\n"
         "# import stops here, before any test is touched.\n"
         "_dos2unix = shutil.which(\"dos2unix\")\n"
         "if _dos2unix:\n"
         "    raise SystemExit(\n"
         "        \"" + name + ": import stopped: \" + _dos2unix + \" is on the PATH, and CMS's \"\n"
         "        \"polygon_task loader would rewrite every CR LF test to LF, which the \"\n"
         "        \"solver reads otherwise; run cmsImportTask with a PATH without dos2unix\")\n"
         "\n"
         "# Scores shown in full as the contestants submit, the best submission\n"
         "# counts, no tokens.\n"
         "general = {\n"
         "    \"score_mode\": \"max\",\n"
         "    \"feedback_level\": \"full\",\n"
         "    \"token_mode\": \"disabled\",\n"
         "}\n"
         "\n"
         "datasets = {\n"
         "    \"tests\": {},\n"
         "}\n";
}

}  // namespace

std::optional<std::string> polygonShortNameFault(const std::filesystem::path& out) {
  const std::string name = outPath(out).filename().string();
  const bool plain = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  if (!plain) {
    return "a Polygon package is named for the problem's short name: 1 to 64 letters, digits, '_' and '-' (such as "
           "rootcheck)";
  }
  return std::nullopt;
}

std::optional<Files> polygonPackage(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                    const Files& submissions) {
  const std::optional<std::vector<Block>> text = taskStatement(o, sample, tests);
  if (!text) return std::nullopt;
  const std::optional<std::string> checker = carriedFile("single/checker-polygon.cc");
  const std::optional<std::string> validator = carriedFile("single/testlint-testlib.cc");
  if (!checker || !validator) return std::nullopt;
  const std::string name = outPath(o.out).filename().string();
  Files files;
  std::vector<const Test*> all{&sample};
  for (const Test& t : tests) all.push_back(&t);
  std::string list;
  for (std::size_t i = 0; i < all.size(); ++i) {
    files[testPath(i + 1)] = inputFile(*all[i]);
    files[testPath(i + 1) + ".a"] = {all[i]->answer, false};
    list += std::string("                <test method=\"manual\"") + (i == 0 ? " sample=\"true\"" : "") + "/>\n";
  }
  std::string solutions;
  bool mainTaken = false;
  for (const auto& [path, file] : submissions) {
    solutions += "            <solution tag=\"" + format_text::xmlText(solutionTag(path, mainTaken)) + "\">\n" +
                 sourceLine("                ", path, kCpp17) + "            </solution>\n";
  }
  const std::string pdf = "statements/.pdf/english/problem.pdf";
  files["problem.xml"] = {
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
      "<problem revision=\"1\" short-name=\"" + format_text::xmlText(name) + "\">\n"
      "    <names>\n"
      "        <name language=\"english\" value=\"" + format_text::xmlText(titleOf(*text)) + "\"/>\n"
      "    </names>\n"
      "    <statements>\n"
      "        <statement language=\"english\" path=\"" + pdf + "\" type=\"application/pdf\"/>\n"
      "    </statements>\n"
      "    <judging input-file=\"\" output-file=\"\">\n"
      "        <testset name=\"tests\">\n"
      "            <time-limit>" + std::to_string(o.timeLimitMs) + "</time-limit>\n"
      "            <memory-limit>" + std::to_string(o.memoryLimit) + "</memory-limit>\n"
      "            <test-count>" + std::to_string(all.size()) + "</test-count>\n"
      "            <input-path-pattern>tests/%02d</input-path-pattern>\n"
      "            <answer-path-pattern>tests/%02d.a</answer-path-pattern>\n"
      "            <tests>\n" + list +
      "            </tests>\n"
      "        </testset>\n"
      "    </judging>\n"
      "    <assets>\n"
      "        <checker type=\"testlib\">\n" +
      sourceLine("            ", "files/check.cpp", kCpp17) +
      "        </checker>\n"
      "        <validators>\n"
      "            <validator>\n" +
      sourceLine("                ", "files/validator.cpp", kCpp20) +
      "            </validator>\n"
      "        </validators>\n" +
      (solutions.empty() ? "" : "        <solutions>\n" + solutions + "        </solutions>\n") +
      "    </assets>\n"
      "</problem>\n",
      false};
  files[pdf] = {toPdf(*text), false};
  files["files/check.cpp"] = {*checker, false};
  files["files/validator.cpp"] = {allowDefine(o) + *validator, false};
  files["files/cms_conf.py"] = {cmsConf(name), false};
  files.insert(submissions.begin(), submissions.end());
  return files;
}

}  // namespace problem_package
