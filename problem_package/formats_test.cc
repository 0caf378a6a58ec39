/*
 * Runs the builders on one small in-memory problem and compares what they return with exact
 * expected bytes. A Fixture holds the options, sample, tests and submissions; a test changes the
 * fields it is about, calls a builder, then looks files up by path in the result. One test goes
 * through the table of formats to hold each row to its builder, and the others call a builder
 * directly. Validator sources are compared with the program's own embedded copies, so those files
 * must be built into the test too.
 */
#include "problem_package/formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problem_package/embedded_files.h"

namespace problem_package {
namespace {

// A small package's inputs: two tests and a sample, each with its bytes
// (so that no file is read), and two submissions.
struct Fixture {
  Fixture() {
    // The slash at the end leaves the path's last component empty, yet the code and short name
    // expected below are rootcheck.
    o.out = "problems/rootcheck/";
    // 2500 ms is expected as 2.5 in the YAML files and as 2500 in problem.xml, which counts in
    // milliseconds.
    o.timeLimitMs = 2500;
    // The value is in bytes, 512 * 1048576 = 536870912. CMS is expected to state 512 (MiB), DMOJ
    // 524288 (KB) and Polygon the bytes themselves.
    o.memoryLimit = std::uint64_t{512} << 20;
    o.points = 3;
    sample = {.name = "1", .input = "1\r\n1 2\r\n", .answer = "2 1\r\n"};
    tests = {{.name = "cycle", .input = "2\r\n1 2\r\n2 1\r\n", .answer = "0 0\r\n"},
             {.name = "tree", .input = "1\r\n5 7\r\n", .answer = "2 5\r\n"}};
    // The folder under submissions/ goes with the verdict expected: accepted with AC and Polygon's
    // main, wrong_answer with WA and wrong-answer. The comment in trusting.cpp supplies the words
    // "a cycle" in DMOJ's settings text.
    submissions = {{"submissions/accepted/right.cpp", {"int main() {}\n"}},
                   {"submissions/wrong_answer/trusting.cpp", {"// Told apart by: a cycle\nint main() {}\n"}}};
  }
  Options o;
  Test sample;
  std::vector<Test> tests;
  Files submissions;
};

// Paths come out in the order Files iterates. The expected lists below are in ascending byte
// order, so a new file goes at its sorted place, not at the end.
std::vector<std::string> pathsOf(const Files& files) {
  std::vector<std::string> paths;
  for (const auto& [path, file] : files) paths.push_back(path);
  return paths;
}

// Comparing const char* with a string_view compares characters, not pointers. The reference
// returned is into the static table, so it outlives the temporary span.
const Format& format(std::string_view name) {
  for (const Format& f : formats()) {
    if (f.name == name) return f;
  }
  throw std::invalid_argument(std::string(name));
}

// Each format's builder lists its package's files: the format's own file,
// the tests as that judge names them, the sample first, the submissions
// where the format ships them.
TEST(FormatBuilders, ListEachFormatsFiles) {
  const struct {
    const char* format;
    std::vector<std::string> paths;
  } rows[] = {
      {"icpc",
       {".timelimit", "data/sample/1.ans", "data/sample/1.in", "data/secret/cycle.ans", "data/secret/cycle.in",
        "data/secret/tree.ans", "data/secret/tree.in", "domjudge-problem.ini",
        "input_validators/testlint_icpc/testlint_icpc.cc", "output_validators/checker_icpc/checker_icpc.cc",
        "problem.yaml", "problem_statement/problem.en.tex", "problem_statement/problem.html",
        "submissions/accepted/right.cpp", "submissions/wrong_answer/trusting.cpp"}},
      {"cms",
       {"check/checker", "input/input0.txt", "input/input1.txt", "input/input2.txt", "output/output0.txt",
        "output/output1.txt", "output/output2.txt", "statement/statement.pdf", "task.yaml", "testcases.txt"}},
      {"dmoj",
       {"checker-testlib.cc", "init.yml", "sample/1.in", "sample/1.out", "site-settings.txt", "statement.html",
        "submissions/accepted/right.cpp", "submissions/wrong_answer/trusting.cpp", "tests/cycle.in",
        "tests/cycle.out", "tests/tree.in", "tests/tree.out"}},
      {"polygon",
       {"files/check.cpp", "files/cms_conf.py", "files/validator.cpp", "problem.xml",
        "statements/.pdf/english/problem.pdf", "submissions/accepted/right.cpp",
        "submissions/wrong_answer/trusting.cpp", "tests/01", "tests/01.a", "tests/02", "tests/02.a", "tests/03",
        "tests/03.a"}},
  };
  const Fixture f;
  for (const auto& r : rows) {
    const Format& row = format(r.format);
    const std::optional<Files> files = row.build(f.o, f.tests, f.sample, f.submissions);
    // ASSERT ends the test here, since dereferencing an empty optional below would be undefined.
    ASSERT_TRUE(files) << r.format;
    EXPECT_EQ(pathsOf(*files), r.paths) << r.format;
    // Ties the row to its builder: a formatFile renamed in just one of the two fails here.
    EXPECT_TRUE(files->contains(row.formatFile)) << r.format;
  }
}

// The ICPC package's files that state the problem: its YAML, each text
// quoted, and the time limit in the two files DOMjudge 9.0 reads; the
// kinds allowed built into the input validator; each test's bytes and its
// answer.
TEST(FormatBuilders, IcpcStatesTheProblemInProblemYaml) {
  Fixture f;
  // A colon and quotes would break or change a plain YAML value, so they show whether the title is
  // quoted and escaped.
  f.o.title = "Root: \"Check\"";
  f.o.license = "cc0";
  f.o.rightsOwner = "A. Setter";
  f.o.allowed[static_cast<std::size_t>(testlint::Kind::kLow16)] = true;
  const std::optional<Files> files = icpcPackage(f.o, f.tests, f.sample, f.submissions);
  ASSERT_TRUE(files);
  // In the literal, \\\" stands for the two characters \" of the YAML text. No memory limit is
  // expected, in line with statesMemoryLimit being false in the icpc row.
  EXPECT_EQ(files->at("problem.yaml").bytes,
            "name: \"Root: \\\"Check\\\"\"\n"
            "license: \"cc0\"\n"
            "rights_owner: \"A. Setter\"\n"
            "validation: \"custom\"\n"
            "limits:\n"
            "  time_limit: 2.5\n");
  EXPECT_EQ(files->at("domjudge-problem.ini").bytes, "timelimit = 2.5\n");
  EXPECT_EQ(files->at(".timelimit").bytes, "2.5\n");
  EXPECT_EQ(files->at("data/secret/tree.in").inMemory(), "1\r\n5 7\r\n");
  EXPECT_EQ(files->at("data/secret/tree.ans").bytes, "2 5\r\n");
  EXPECT_EQ(files->at("data/sample/1.in").inMemory(), "1\r\n1 2\r\n");
  // embedded returns an optional; an empty one equals no string, so a missing source fails the
  // comparison instead of being dereferenced.
  EXPECT_EQ(files->at("output_validators/checker_icpc/checker_icpc.cc").bytes, embedded("single/checker-icpc.cc"));
  // The define has to precede the source, because the preprocessor applies a macro only to the
  // text after it.
  EXPECT_EQ(files->at("input_validators/testlint_icpc/testlint_icpc.cc").bytes,
            "// The kinds of warning the package's tests may have, built in.\n#define TESTLINT_ALLOW \"low-16\"\n" +
                std::string(embedded("single/testlint-icpc.cc").value_or("")));
  // The same quotes that YAML escapes with a backslash must be entities in HTML.
  EXPECT_NE(files->at("problem_statement/problem.html").bytes.find("<title>Root: &quot;Check&quot;</title>"),
            std::string::npos);
}

// The CMS task: task.yaml with the limits as numbers and every text
// quoted, the sample as testcase 000, the carried static checker as a
// program.
TEST(FormatBuilders, CmsStatesTheTaskInTaskYaml) {
  Fixture f;
  // Left unquoted, 0777 is an octal integer to a YAML 1.1 reader, 511, and the task's name would
  // be lost.
  f.o.name = "0777";
  f.o.publicSample = true;
  const std::optional<Files> files = cmsPackage(f.o, f.tests, f.sample);
  ASSERT_TRUE(files);
  // n_input counts the sample with the two tests, 1 + 2 = 3. publicSample makes testcase 0, the
  // sample, the one public case.
  EXPECT_EQ(files->at("task.yaml").bytes,
            "name: \"0777\"\n"
            "title: \"Root Check\"\n"
            "primary_language: \"en\"\n"
            "time_limit: 2.5\n"
            "memory_limit: 512\n"
            "n_input: 3\n"
            "infile: \"\"\n"
            "outfile: \"\"\n"
            "token_mode: \"disabled\"\n"
            "score_mode: \"max\"\n"
            "feedback_level: \"full\"\n"
            "public_testcases: \"0\"\n");
  EXPECT_EQ(files->at("testcases.txt").bytes, "000 1\n001 cycle\n002 tree\n");
  EXPECT_EQ(files->at("input/input0.txt").inMemory(), "1\r\n1 2\r\n");
  // The sample takes number 0 and moves each test up by one, so tree, tests[1], is output2.
  EXPECT_EQ(files->at("output/output2.txt").bytes, "2 5\r\n");
  const PackageFile& checker = files->at("check/checker");
  // CMS runs this file as a program, so the flag has to be set.
  EXPECT_TRUE(checker.executable);
  EXPECT_EQ(checker.bytes, embedded("static/checker-cms"));
  EXPECT_TRUE(files->at("statement/statement.pdf").bytes.starts_with("%PDF-"));
}

// The DMOJ folder: init.yml keeping every byte, the bridged checker from
// the one-file source, each case with its points, the sample first; and
// what to set on the site, for the problem's code (OUT's name).
TEST(FormatBuilders, DmojListsItsCasesInInitYml) {
  const Fixture f;
  const std::optional<Files> files = dmojPackage(f.o, f.tests, f.sample, f.submissions);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->at("init.yml").bytes,
            "binary_data: true\n"
            "checker:\n"
            "  name: \"bridged\"\n"
            "  args:\n"
            "    files: \"checker-testlib.cc\"\n"
            "    lang: \"CPP20\"\n"
            "    type: \"testlib\"\n"
            "    args_format_string: \"{input_file} {output_file} {answer_file} /dev/stdout\"\n"
            "test_cases:\n"
            "- {in: \"sample/1.in\", out: \"sample/1.out\", points: 3}\n"
            "- {in: \"tests/cycle.in\", out: \"tests/cycle.out\", points: 3}\n"
            "- {in: \"tests/tree.in\", out: \"tests/tree.out\", points: 3}\n");
  EXPECT_EQ(files->at("checker-testlib.cc").bytes, embedded("single/checker-testlib.cc"));
  EXPECT_EQ(files->at("tests/cycle.out").bytes, "0 0\r\n");
  // The text is compared whole, so any change of wording, spacing or wrapping in the builder has
  // to be made here too. Its numbers follow from the fixture: 512 * 1024 = 524288 KB, and 3 cases
  // of 3 points make 9.
  EXPECT_EQ(files->at("site-settings.txt").bytes,
            "The DMOJ problem rootcheck: what to set on the site\n"
            "\n"
            "The judge reads the tests, their answers and the checker from this folder,\n"
            "which goes into a folder of the judge's problem_storage_globs under the name\n"
            "rootcheck. The site holds the rest: make the problem with the code rootcheck\n"
            "(Admin, Problems, Add problem) and set\n"
            "\n"
            "  Problem name:          Root Check\n"
            "  Time limit:            2.5 (seconds)\n"
            "  Memory limit:          524288 (KB, that is 512 MiB)\n"
            "  Allows partial points: yes, for each case's points (3 cases, 3 points each, 9 in all);\n"
            "                         without it a submission short of every case scores 0\n"
            "  Allowed languages:     C++ at least; the judge builds the checker with its\n"
            "                         CPP20 executor, which it must have\n"
            "\n"
            "The site's test data page writes an init.yml of its own: leave it unsaved, or\n"
            "set the checker there as init.yml has it. The statement is statement.html.\n"
            "\n"
            "The cases, in the order they run (the sample first):\n"
            "  sample/1\n"
            "  tests/cycle\n"
            "  tests/tree\n"
            "\n"
            "The jury's submissions, and what DMOJ must judge each:\n"
            "  submissions/accepted/right.cpp: AC, every point\n"
            "  submissions/wrong_answer/trusting.cpp: WA, told apart by a cycle\n");
}

// The Polygon package: problem.xml as Polygon writes it, every attribute
// escaped (a title with each character XML holds as markup); the sample as
// test 01, the tests after it by name; the one-file checker and the input
// validator with the kinds allowed built in.
TEST(FormatBuilders, PolygonStatesTheProblemInProblemXml) {
  Fixture f;
  // Each of the five characters is expected escaped exactly once: < becomes &lt;, not &amp;lt;, as
  // it would if & were replaced last.
  f.o.title = "A&B <c> \"d\" 'e'";
  f.o.allowed[static_cast<std::size_t>(testlint::Kind::kLow16)] = true;
  const std::optional<Files> files = polygonPackage(f.o, f.tests, f.sample, f.submissions);
  ASSERT_TRUE(files);
  // Line breaks and indentation inside the raw string are part of the expected bytes, so a
  // formatter must not touch them. Only the first test element has sample="true", matching the
  // sample's place as 01.
  EXPECT_EQ(files->at("problem.xml").bytes,
            R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<problem revision="1" short-name="rootcheck">
    <names>
        <name language="english" value="A&amp;B &lt;c&gt; &quot;d&quot; &apos;e&apos;"/>
    </names>
    <statements>
        <statement language="english" path="statements/.pdf/english/problem.pdf" type="application/pdf"/>
    </statements>
    <judging input-file="" output-file="">
        <testset name="tests">
            <time-limit>2500</time-limit>
            <memory-limit>536870912</memory-limit>
            <test-count>3</test-count>
            <input-path-pattern>tests/%02d</input-path-pattern>
            <answer-path-pattern>tests/%02d.a</answer-path-pattern>
            <tests>
                <test method="manual" sample="true"/>
                <test method="manual"/>
                <test method="manual"/>
            </tests>
        </testset>
    </judging>
    <assets>
        <checker type="testlib">
            <source path="files/check.cpp" type="cpp.g++17"/>
        </checker>
        <validators>
            <validator>
                <source path="files/validator.cpp" type="cpp.gcc13-64-winlibs-g++20"/>
            </validator>
        </validators>
        <solutions>
            <solution tag="main">
                <source path="submissions/accepted/right.cpp" type="cpp.g++17"/>
            </solution>
            <solution tag="wrong-answer">
                <source path="submissions/wrong_answer/trusting.cpp" type="cpp.g++17"/>
            </solution>
        </solutions>
    </assets>
</problem>
)");
  EXPECT_EQ(files->at("tests/01").inMemory(), "1\r\n1 2\r\n");
  EXPECT_EQ(files->at("tests/01.a").bytes, "2 1\r\n");
  EXPECT_EQ(files->at("tests/02").inMemory(), "2\r\n1 2\r\n2 1\r\n");
  EXPECT_EQ(files->at("tests/03.a").bytes, "2 5\r\n");
  EXPECT_EQ(files->at("files/check.cpp").bytes, embedded("single/checker-polygon.cc"));
  EXPECT_EQ(files->at("files/validator.cpp").bytes,
            "// The kinds of warning the package's tests may have, built in.\n#define TESTLINT_ALLOW \"low-16\"\n" +
                std::string(embedded("single/testlint-testlib.cc").value_or("")));
  EXPECT_TRUE(files->at("statements/.pdf/english/problem.pdf").bytes.starts_with("%PDF-"));
}

// Past 99 tests the numbers go on as %02d writes them, 100 and on, which
// are the names CMS's loader reads; with no submissions there are no
// solutions.
TEST(FormatBuilders, PolygonNumbersTestsPast99AsPrintfDoes) {
  Fixture f;
  // Slots 2 to 99 become copies of tree, 100 tests in all. They share one name, which does no harm
  // here because Polygon's test files are named by number.
  f.tests.resize(100, f.tests[1]);
  // Index 98 is the 99th test; the sample before it makes its file number 98 + 2 = 100.
  f.tests[98].answer = "the 99th\r\n";
  const std::optional<Files> files = polygonPackage(f.o, f.tests, f.sample, {});
  ASSERT_TRUE(files);
  EXPECT_EQ(files->count("tests/99"), 1u);
  EXPECT_EQ(files->at("tests/100.a").bytes, "the 99th\r\n");
  // The sample and 100 tests make 101 input files, so 101 is there and 102 is not.
  EXPECT_EQ(files->count("tests/101"), 1u);
  EXPECT_EQ(files->count("tests/102"), 0u);
  const std::string& xml = files->at("problem.xml").bytes;
  EXPECT_NE(xml.find("<test-count>101</test-count>"), std::string::npos);
  EXPECT_EQ(xml.find("<solutions>"), std::string::npos);
}

}  // namespace
}  // namespace problem_package
