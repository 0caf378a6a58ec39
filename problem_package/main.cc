// problem-package --format icpc|cms --tests DIR --out OUT [options]: makes
// the whole problem package for a judge from a folder of tests. Every
// regular file in DIR is a test, named by its file name without its
// extension. Each test is read by the solver's own code: a test on which the
// solver stops with a run-time error, or with a linter warning not allowed,
// is refused with its place, and nothing is written. The answers are the
// solver's. The same folder gives the same package, byte for byte.
//
// Exit status: 0 written, 1 refused (nothing written), 2 wrong command line.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checker/verdict.h"
#include "names/shown_text.h"
#include "problem_package/embedded_files.h"
#include "problem_package/statement.h"
#include "problem_package/statement_pdf.h"
#include "problem_package/zip_writer.h"
#include "testlint/byte_source.h"
#include "testlint/report.h"
#include "testlint/scan.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWritten = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage: problem-package --format icpc|cms --tests DIR --out OUT [--time-limit SECONDS]\n"
    "                       [--memory-limit MIB] [--sample FILE] [--allow KIND]... [--checker FILE]\n"
    "                       [--public all|sample]\n"
    "Makes the problem package for a judge from a folder of tests: icpc writes the folder OUT and\n"
    "OUT.zip (DOMjudge, Kattis); cms writes the task folder OUT. --allow KIND accepts a kind of\n"
    "linter warning on purpose. --checker names the checker-cms program to ship (by default the\n"
    "one beside this program). --public sample makes only the sample's result public in CMS.\n";

struct Options {
  std::string format;
  fs::path tests;
  fs::path out;
  std::string timeLimit = "1";
  std::string memoryLimit = "256";
  std::optional<fs::path> sample;
  std::optional<fs::path> checker;
  bool publicSample = false;  // CMS: only the sample is public
  testlint::Allowed allowed{};
};

struct Test {
  std::string name;  // the test case's name
  fs::path file;
  std::string input;
  std::string answer;
};

// The files of the package by their paths in it, in the order a zip lists
// them; true marks a program.
// A path as a message shows it: a crafted name forges no line.
std::string shown(const fs::path& path) { return names::shownText(path.string()); }

using Files = std::map<std::string, std::pair<std::string, bool>>;

bool isDigits(std::string_view d) {
  return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What is wrong with a time limit in seconds, or null: it must be a positive
// decimal number with no leading zero, which YAML would read as octal.
const char* timeLimitFault(std::string_view s) {
  const std::size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "1" : s.substr(dot + 1);
  if (!isDigits(whole) || !isDigits(fraction)) return "a number of seconds, such as 1 or 2.5";
  if (whole.size() > 1 && whole[0] == '0') return "a number with no leading zero";
  if (s.find_first_not_of("0.") == std::string_view::npos) return "more than 0 seconds";
  return nullptr;
}

// The same for a memory limit: a positive whole number of MiB.
const char* memoryLimitFault(std::string_view s) {
  if (!isDigits(s)) return "a whole number of MiB, such as 256";
  if (s[0] == '0') return s.size() == 1 ? "more than 0 MiB" : "a number with no leading zero";
  return nullptr;
}

// A test's name must be a plain name in every judge's file system.
bool isPlainName(std::string_view s) {
  return !s.empty() && s[0] != '.' && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

std::string embedded(std::string_view path) {
  for (const problem_package::EmbeddedFile& f : problem_package::embeddedFiles()) {
    if (f.path == path) return std::string(f.bytes);
  }
  std::fprintf(stderr, "problem-package: %.*s is missing from the program\n", static_cast<int>(path.size()),
               path.data());
  std::exit(kRefused);
}

// Reads a test's input through the solver's own code and keeps its answer;
// false, with the findings on standard error, when the package cannot take
// it.
bool checkTest(const Options& o, Test& t) {
  const std::string shownName = shown(t.file);
  testlint::StringSource source(t.input);
  const testlint::ScanResult result = testlint::scan(source);
  if (!testlint::isAcceptable(result, o.allowed)) {
    testlint::report(stderr, t.file.string(), result, false, o.allowed);
    if (result.run.status != 0) {
      std::fprintf(stderr, "%s: refused: the solver stops with a run-time error on it\n", shownName.c_str());
    } else {
      std::fprintf(stderr, "%s: refused: it has a warning (accept a kind on purpose with --allow KIND)\n",
                   shownName.c_str());
    }
    if (result.total[static_cast<std::size_t>(testlint::Kind::kLineFeedEndsNoLine)] > 0) {
      std::fprintf(stderr, "%s: fix: end every line with CR LF, e.g. unix2dos \"%s\"\n", shownName.c_str(),
                   shownName.c_str());
    }
    return false;
  }
  t.answer = result.run.output;
  return true;
}

// Reads a test from its file, then as checkTest.
bool takeTest(const Options& o, Test& t) {
  const std::optional<std::string> bytes = readFile(t.file);
  if (!bytes) {
    std::fprintf(stderr, "%s: cannot be read: %s\n", shown(t.file).c_str(), std::strerror(errno));
    return false;
  }
  t.input = *bytes;
  return checkTest(o, t);
}

// A test's name in the package comes from its file's: it becomes a path
// there, so it takes only letters, digits, '_', '-' and '.'.
bool hasPlainName(const Test& t) {
  if (isPlainName(t.name)) return true;
  std::fprintf(stderr, "%s: refused: a test's name takes only letters, digits, '_', '-' and '.'\n",
               shown(t.file).c_str());
  return false;
}

// Runs a program with the file as standard input and standard output into
// another; its exit status, or -1.
int runProgram(const std::vector<std::string>& argv, const fs::path& in, const fs::path& out) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout)) ::_exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The jury's submissions, by their paths in an ICPC package.
Files submissions() {
  Files found;
  for (const problem_package::EmbeddedFile& f : problem_package::embeddedFiles()) {
    if (f.path.starts_with("problem_package/submissions/")) {
      found[std::string(f.path.substr(std::string_view("problem_package/").size()))] = {std::string(f.bytes), false};
    }
  }
  return found;
}

// Builds each submission as a judge would and runs it on every test: the
// accepted one must pass them all, a wrong one must fail one, or it is left
// out with a word. The submissions kept, or none when the accepted one fails
// or none can be built.
std::optional<Files> checkSubmissions(const std::vector<Test>& tests) {
  Files kept = submissions();
  const char* cxx = std::getenv("CXX");
  const std::string compiler = cxx && *cxx ? cxx : "g++";
  char pattern[] = "/tmp/problem-package-XXXXXX";
  if (!::mkdtemp(pattern)) return std::nullopt;
  const fs::path work = pattern;
  // Each test's input and answer, written once for every submission.
  const auto inputPath = [&](std::size_t k) { return work / ("test" + std::to_string(k) + ".in"); };
  const auto answerPath = [&](std::size_t k) { return work / ("test" + std::to_string(k) + ".ans"); };
  for (std::size_t k = 0; k < tests.size(); ++k) {
    std::ofstream(inputPath(k), std::ios::binary) << tests[k].input;
    std::ofstream(answerPath(k), std::ios::binary) << tests[k].answer;
  }
  bool ok = true;
  for (auto it = kept.begin(); it != kept.end();) {
    const std::string& path = it->first;
    const bool accepted = path.starts_with("submissions/accepted/");
    const fs::path source = work / fs::path(path).filename();
    std::ofstream(source, std::ios::binary) << it->second.first;
    const fs::path program = work / "submission";
    if (runProgram({compiler, "-O2", "-std=gnu++20", "-o", program.string(), source.string()}, "/dev/null",
                   work / "compiler.txt") != 0) {
      std::fprintf(stderr, "problem-package: %s does not build with %s; the submissions are not checked\n",
                   path.c_str(), compiler.c_str());
      break;
    }
    std::string failedOn;
    const fs::path out = work / "out";
    for (std::size_t k = 0; k < tests.size(); ++k) {
      const int status = runProgram({program.string()}, inputPath(k), out);
      const checker::Verdict v = checker::judge(out.c_str(), answerPath(k).c_str());
      if (status != 0 || v.kind != checker::Verdict::Kind::kCorrect) {
        failedOn = tests[k].name;
        break;
      }
    }
    if (accepted && !failedOn.empty()) {
      std::fprintf(stderr, "problem-package: %s fails on the test %s\n", path.c_str(), failedOn.c_str());
      ok = false;
    }
    if (!accepted && failedOn.empty()) {
      std::fprintf(stderr,
                   "problem-package: no test tells %s from a right answer: it is left out (add a test that it "
                   "gets wrong)\n",
                   path.c_str());
      it = kept.erase(it);
      continue;
    }
    ++it;
  }
  fs::remove_all(work);
  if (!ok) return std::nullopt;
  return kept;
}

// The statement's blocks, with the sample shown after them: the input and
// the answer, line by line.
std::vector<problem_package::Block> statement(const Test& sample) {
  std::string why;
  std::optional<std::vector<problem_package::Block>> blocks = problem_package::parseStatement(embedded("problem_package/statement.txt"), &why);
  if (!blocks) {
    std::fprintf(stderr, "problem-package: the statement cannot be read: %s\n", why.c_str());
    std::exit(kRefused);
  }
  const auto shownLines = [](const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
      std::string line = bytes.substr(start, end - start);
      if (line.ends_with('\r')) line.pop_back();
      lines.push_back(names::shownText(line));
      start = end + 1;
    }
    return lines;
  };
  constexpr auto kLines = problem_package::Block::Kind::kLines;
  constexpr auto kText = problem_package::Span::Style::kText;
  blocks->push_back({kLines, {{kText, "Sample input"}}, shownLines(sample.input)});
  blocks->push_back({kLines, {{kText, "Sample output"}}, shownLines(sample.answer)});
  return *blocks;
}

Files icpcPackage(const Options& o, const std::vector<Test>& tests, const Test& sample) {
  Files files;
  std::string allow;
  for (std::size_t k = 0; k < o.allowed.size(); ++k) {
    if (!o.allowed[k]) continue;
    allow += std::string(allow.empty() ? "" : ",") + testlint::kindId(static_cast<testlint::Kind>(k));
  }
  files["problem.yaml"] = {"name: Root Check\nvalidation: custom\nlimits:\n  time_limit: " + o.timeLimit + "\n", false};
  // DOMjudge 9.0 reads the time limit from these alone; later versions and
  // Kattis read problem.yaml.
  files["domjudge-problem.ini"] = {"timelimit = " + o.timeLimit + "\n", false};
  files[".timelimit"] = {o.timeLimit + "\n", false};
  const std::vector<problem_package::Block> text = statement(sample);
  files["problem_statement/problem.en.tex"] = {problem_package::toLatex(text), false};
  files["problem_statement/problem.html"] = {problem_package::toHtml(text), false};
  files["data/sample/" + sample.name + ".in"] = {sample.input, false};
  files["data/sample/" + sample.name + ".ans"] = {sample.answer, false};
  for (const Test& t : tests) {
    files["data/secret/" + t.name + ".in"] = {t.input, false};
    files["data/secret/" + t.name + ".ans"] = {t.answer, false};
  }
  // Each validator is one source, which every judge builds as it is, even
  // after copying the folder flat; the kinds allowed are built in.
  files["output_validators/checker_icpc/checker_icpc.cc"] = {embedded("single/checker-icpc.cc"), false};
  const std::string allowLine =
      allow.empty() ? ""
                    : "// The kinds of warning the package's tests may have, built in.\n#define TESTLINT_ALLOW \"" +
                          allow + "\"\n";
  files["input_validators/testlint_icpc/testlint_icpc.cc"] = {allowLine + embedded("single/testlint-icpc.cc"),
                                                             false};
  return files;
}

// A CMS testcase's name, as CMS gives it: its number in three digits.
std::string testcaseName(std::size_t i) {
  char name[24];
  std::snprintf(name, sizeof name, "%03zu", i);
  return name;
}

// The task folder for CMS's italy_yaml loader: the sample is testcase 000,
// public and scored as every other; the tests follow by name. Every
// testcase is public with full feedback unless only the sample is to be;
// the best submission counts; no tokens.
std::optional<Files> cmsPackage(const Options& o, const std::vector<Test>& tests, const Test& sample,
                                const char* argv0) {
  Files files;
  std::vector<const Test*> testcases{&sample};
  for (const Test& t : tests) testcases.push_back(&t);
  files["task.yaml"] = {"name: rootcheck\ntitle: Root Check\nprimary_language: en\ntime_limit: " + o.timeLimit +
                            "\nmemory_limit: " + o.memoryLimit + "\nn_input: " + std::to_string(testcases.size()) +
                            "\ninfile: \"\"\noutfile: \"\"\ntoken_mode: disabled\nscore_mode: max\n" +
                            "feedback_level: full\npublic_testcases: " + (o.publicSample ? "0" : "all") + "\n",
                        false};
  std::string index;
  for (std::size_t i = 0; i < testcases.size(); ++i) {
    files["input/input" + std::to_string(i) + ".txt"] = {testcases[i]->input, false};
    files["output/output" + std::to_string(i) + ".txt"] = {testcases[i]->answer, false};
    index += testcaseName(i) + " " + testcases[i]->name + "\n";
  }
  // CMS numbers its testcases: which test each one is.
  files["testcases.txt"] = {index, false};
  files["statement/statement.pdf"] = {problem_package::toPdf(statement(sample)), false};
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const fs::path checker = o.checker ? *o.checker : (error ? fs::path(argv0) : self).parent_path() / "checker-cms";
  const std::optional<std::string> program = readFile(checker);
  if (!program) {
    std::fprintf(stderr, "problem-package: cannot read the checker %s (name it with --checker FILE)\n",
                 shown(checker).c_str());
    return std::nullopt;
  }
  files["check/checker"] = {*program, true};
  return files;
}

bool writeFile(const fs::path& path, const std::string& bytes, bool executable) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return false;
  fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
  return true;
}

// Writes the package into a new folder beside OUT, then puts it in OUT's
// place: a reader never sees half a package.
bool writePackage(const fs::path& out, const Files& files) {
  if (fs::exists(out) && !fs::exists(out / "problem.yaml") && !fs::exists(out / "task.yaml")) {
    std::fprintf(stderr, "problem-package: %s exists and is not a package this made: left as it is\n",
                 shown(out).c_str());
    return false;
  }
  const fs::path fresh = out.string() + ".new";
  fs::remove_all(fresh);
  for (const auto& [path, file] : files) {
    if (!writeFile(fresh / path, file.first, file.second)) {
      std::fprintf(stderr, "problem-package: cannot write %s\n", shown(fresh / path).c_str());
      return false;
    }
  }
  fs::remove_all(out);
  fs::rename(fresh, out);
  return true;
}

int makePackage(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsageText, stdout);
      return kWritten;
    }
    if (!value) {
      std::fprintf(stderr, "problem-package: %s wants a value\n%s", argv[i], kUsageText);
      return kUsage;
    }
    ++i;
    if (arg == "--format") o.format = value;
    else if (arg == "--tests") o.tests = value;
    else if (arg == "--out") o.out = value;
    else if (arg == "--time-limit") o.timeLimit = value;
    else if (arg == "--memory-limit") o.memoryLimit = value;
    else if (arg == "--sample") o.sample = value;
    else if (arg == "--checker") o.checker = value;
    else if (arg == "--public") {
      if (std::string_view(value) != "all" && std::string_view(value) != "sample") {
        std::fprintf(stderr, "problem-package: --public takes all or sample\n%s", kUsageText);
        return kUsage;
      }
      o.publicSample = std::string_view(value) == "sample";
    }
    else if (arg == "--allow") {
      if (!testlint::takeAllowed("problem-package", value, o.allowed)) return kUsage;
    } else {
      std::fprintf(stderr, "problem-package: unknown option %s\n%s", argv[i - 1], kUsageText);
      return kUsage;
    }
  }
  if ((o.format != "icpc" && o.format != "cms") || o.tests.empty() || o.out.empty()) {
    std::fputs(kUsageText, stderr);
    return kUsage;
  }
  // Each judge refuses a limit it cannot take only when the package is
  // imported: these are refused before anything is written.
  if (const char* fault = timeLimitFault(o.timeLimit)) {
    std::fprintf(stderr, "problem-package: --time-limit %s: the limit must be %s\n", shown(o.timeLimit).c_str(),
                 fault);
    return kUsage;
  }
  if (const char* fault = memoryLimitFault(o.memoryLimit)) {
    std::fprintf(stderr, "problem-package: --memory-limit %s: the limit must be %s\n",
                 shown(o.memoryLimit).c_str(), fault);
    return kUsage;
  }

  // The tests, by name.
  std::error_code error;
  std::vector<fs::path> paths;
  for (const fs::directory_entry& e : fs::directory_iterator(o.tests, error)) {
    if (e.is_regular_file()) paths.push_back(e.path());
  }
  if (error) {
    std::fprintf(stderr, "problem-package: cannot read the folder %s: %s\n", shown(o.tests).c_str(),
                 error.message().c_str());
    return kRefused;
  }
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) {
    std::fprintf(stderr, "problem-package: %s holds no test (every regular file in it is one)\n",
                 shown(o.tests).c_str());
    return kRefused;
  }
  std::map<std::string, fs::path> byName;
  bool ok = true;
  std::vector<Test> tests;
  for (const fs::path& p : paths) {
    const std::string name = p.stem().string();
    if (!hasPlainName({name, p, "", ""})) {
      ok = false;
      continue;
    }
    if (const auto [at, fresh] = byName.emplace(name, p); !fresh) {
      std::fprintf(stderr, "%s: refused: %s is the test %s too\n", shown(p).c_str(), shown(at->second).c_str(),
                   name.c_str());
      ok = false;
      continue;
    }
    tests.push_back({name, p, "", ""});
  }
  for (Test& t : tests) ok = takeTest(o, t) && ok;

  // The sample is the bundled example unless one is given.
  Test sample{"1", o.sample.value_or("examples/pairs.txt"), "", ""};
  if (o.sample) {
    sample.name = o.sample->stem().string();
    ok = hasPlainName(sample) && takeTest(o, sample) && ok;
  } else {
    sample.input = embedded("examples/pairs.txt");
    ok = checkTest(o, sample) && ok;
  }
  if (!ok) {
    std::fputs("problem-package: nothing written\n", stderr);
    return kRefused;
  }

  // The same submissions tell the tests apart in either format; an ICPC
  // package ships those that a test tells apart.
  std::vector<Test> all = tests;
  all.push_back(sample);
  const std::optional<Files> kept = checkSubmissions(all);
  std::optional<Files> files;
  if (kept && o.format == "icpc") {
    files = icpcPackage(o, tests, sample);
    files->insert(kept->begin(), kept->end());
  } else if (kept) {
    files = cmsPackage(o, tests, sample, argv[0]);
  }
  if (!files || !writePackage(o.out, *files)) {
    std::fputs("problem-package: nothing written\n", stderr);
    return kRefused;
  }
  if (o.format == "icpc") {
    problem_package::ZipWriter zip;
    for (const auto& [path, file] : *files) zip.add(path, file.first, file.second);
    const fs::path zipPath = o.out.string() + ".zip";
    if (!writeFile(zipPath, zip.finish(), false)) {
      std::fprintf(stderr, "problem-package: cannot write %s\n", shown(zipPath).c_str());
      return kRefused;
    }
    std::printf("problem-package: wrote %s and %s (%zu tests)\n", shown(o.out).c_str(), shown(zipPath).c_str(),
                tests.size());
  } else {
    std::printf("problem-package: wrote %s (%zu tests)\n", shown(o.out).c_str(), tests.size());
  }
  return kWritten;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return makePackage(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "problem-package: %s\nproblem-package: stopped\n", e.what());
    return kRefused;
  }
}
