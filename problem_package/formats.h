// Each judge's format: the files of the package for the tests, the sample
// and the jury's submissions, and the table of formats that names them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "problem_package/format.h"
#include "problem_package/options.h"
#include "problem_package/out_folder.h"
#include "problem_package/task_statement.h"
#include "problem_package/tests.h"

namespace problem_package {

// Every format problem-package writes, in the order the help names them.
FormatTable formats();

// The ICPC problem package (DOMjudge, Kattis), with the submissions kept;
// nothing when the statement cannot be read.
std::optional<Files> icpcPackage(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                 const Files& submissions);

// Whether the ICPC package of the tests folder would be past what its zip
// holds, found from the folder's listing alone (each test an input of its
// file's size and an answer), before any test is read: why, or nothing.
// What is written is held to the zip's limits again, to the byte.
std::optional<std::string> icpcZipBeyondLimits(const Options& o);

// The CMS task folder for the italy_yaml loader; nothing when the checker
// given cannot be read or would not start in CMS's sandbox.
std::optional<Files> cmsPackage(const Options& o, const std::vector<Test>& tests, const Test& sample);

// Why OUT cannot be a DMOJ problem folder: the judge knows a problem by its
// folder's name, which is the problem's code on the site.
std::optional<std::string> dmojCodeFault(const std::filesystem::path& out);

// The DMOJ problem folder, named for the problem's code (OUT's name): the
// tests and the sample as its cases, the bridged checker from the one-file
// source, the submissions kept, and what the admin sets on the site;
// nothing when the statement cannot be read.
std::optional<Files> dmojPackage(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                 const Files& submissions);

// Why OUT cannot be a Polygon package: it is named for the problem's short
// name, which CMS's polygon_task loader takes as the task's name.
std::optional<std::string> polygonShortNameFault(const std::filesystem::path& out);

// The Polygon package, named for the problem's short name (OUT's name):
// problem.xml, the tests and their answers as tests/01, tests/01.a, ...
// (the sample first), the statement PDF, the one-file checker and input
// validator, CMS's settings for its polygon_task loader and the
// submissions kept; nothing when the statement cannot be read or a file
// the program carries is missing.
std::optional<Files> polygonPackage(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                    const Files& submissions);

}  // namespace problem_package
