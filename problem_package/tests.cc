#include "problem_package/tests.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "format_text/shown_text.h"
#include "generator/folder.h"
#include "problem_package/embedded_files.h"
#include "problem_package/sha256.h"
#include "test_names/test_names.h"
#include "problem_package/zip_writer.h"
#include "testlint/byte_source.h"
#include "testlint/report.h"
#include "testlint/scan.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// A path as a message shows it: a crafted name forges no line.
std::string shown(const fs::path& path) { return format_text::shownText(path.string()); }

// A test's name becomes a path in the package, in every judge's file
// system; false, with the reason on standard error, when it cannot.
bool hasPlainName(const Test& t) {
  const char* fault = test_names::testNameFault(t.name);
  if (fault) std::fprintf(stderr, "%s: refused: %s\n", shown(t.file).c_str(), fault);
  return !fault;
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
    // LF-only line ends are no kind to accept: the fix is the file's.
    const bool lineFeeds = result.total[static_cast<std::size_t>(testlint::Kind::kLineFeedEndsNoLine)] > 0;
    if (result.run.status != 0) {
      std::fprintf(stderr, "%s: refused: the solver stops with a run-time error on it\n", shownName.c_str());
    } else if (lineFeeds) {
      std::fprintf(stderr, "%s: refused: it has a warning\n", shownName.c_str());
    } else {
      std::fprintf(stderr, "%s: refused: it has a warning (accept a kind on purpose with --allow KIND)\n",
                   shownName.c_str());
    }
    if (lineFeeds) {
      std::fprintf(stderr, "%s: fix: end every line with CR LF, e.g. sed -i 's/\\r*$/\\r/' '%s'\n",
                   shownName.c_str(), shownName.c_str());
    }
    return false;
  }
  t.answer = result.run.output;
  t.sha256 = sha256Hex(t.input);
  t.crc32 = crc32Of(t.input);
  t.findings = result.total;
  t.distinctValues = result.distinctValues;
  return true;
}

// Reads a test from its file, then as checkTest; `keep` keeps its bytes.
bool takeTest(const Options& o, Test& t, bool keep = false) {
  std::optional<std::string> bytes = readSetterFile(t.file);
  if (!bytes) return false;
  t.input = std::move(*bytes);
  if (!checkTest(o, t)) return false;
  // A regular file is read again when needed, so that one test at a time is
  // held (its room goes); a pipe's bytes can be read only once.
  std::error_code error;
  if (!keep && fs::is_regular_file(t.file, error)) std::string().swap(t.input);
  return true;
}

// Whether the tests' bytes are kept once read (see takeTests).
bool keepsBytes(const Options& o, const std::vector<Test>& tests) {
  if (!o.noSubmissions) return false;
  std::uintmax_t total = 0, largest = 0;
  for (const Test& t : tests) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(t.file, error);
    if (error) return false;
    total += size;
    largest = std::max(largest, size);
  }
  return total - largest <= largest / 4;
}

// Why an entry of the tests folder that is neither a regular file nor a
// folder is no test; `status` is what following its links gave, with
// `error`. A link can lead to nothing, round a loop of links, or to a file
// the system will not show (its reason is said): each is told apart, so
// that the setter knows what to mend.
std::string whyNoTest(const fs::directory_entry& e, const fs::file_status& status, const std::error_code& error) {
  if (error == std::errc::too_many_symbolic_link_levels) return "a loop of links, not a test file";
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
    return "it cannot be read: " + error.message();
  }
  std::error_code linkError;
  if (fs::is_symlink(e.symlink_status(linkError)) && !fs::exists(status)) return "a link to nothing, not a test file";
  if (fs::is_fifo(status)) return "a named pipe, not a test file";
  if (fs::is_socket(status)) return "a socket, not a test file";
  return "not a regular file, not a test file";
}

}  // namespace

std::optional<std::vector<Test>> takeTests(const Options& o) {
  std::error_code error;
  std::vector<fs::path> paths;
  bool ok = true;
  for (const fs::directory_entry& e : fs::directory_iterator(o.tests, error)) {
    const std::string file = e.path().filename().string();
    // Hidden files (.gitkeep, an editor's) are no tests, nor are folders;
    // anything else that is no regular file was meant as one, and cannot be.
    // The generator's marker in a folder it wrote is skipped quietly: a
    // note on every run over generated tests would say nothing.
    if (file == generator::kMarkerName && generator::isMarkerFile(e.path())) continue;
    std::error_code kindError;
    const fs::file_status status = e.status(kindError);
    if (file.starts_with(".") || fs::is_directory(status)) {
      std::fprintf(stderr, "%s: skipped: %s\n", shown(e.path()).c_str(),
                   file.starts_with(".") ? "a hidden file is no test" : "a folder is no test");
    } else if (fs::is_regular_file(status)) {
      paths.push_back(e.path());
    } else {
      std::fprintf(stderr, "%s: refused: %s\n", shown(e.path()).c_str(), whyNoTest(e, status, kindError).c_str());
      ok = false;
    }
  }
  if (error) {
    std::fprintf(stderr, "problem-package: cannot read the folder %s: %s\n", shown(o.tests).c_str(),
                 error.message().c_str());
    return std::nullopt;
  }
  std::sort(paths.begin(), paths.end());
  if (paths.empty() && ok) {
    std::fprintf(stderr, "problem-package: %s holds no test (every regular file in it but a hidden one is one)\n",
                 shown(o.tests).c_str());
    return std::nullopt;
  }
  std::map<std::string, fs::path> byName;  // by the name in one case
  std::vector<Test> tests;
  for (const fs::path& p : paths) {
    const std::string name = p.stem().string();
    if (!hasPlainName(Test{.name = name, .file = p})) {
      ok = false;
      continue;
    }
    if (const auto [at, fresh] = byName.emplace(test_names::foldedName(name), p); !fresh) {
      const std::string other = at->second.stem().string();
      if (other == name) {
        std::fprintf(stderr, "%s: refused: %s is the test %s too\n", shown(p).c_str(), shown(at->second).c_str(),
                     name.c_str());
      } else {
        std::fprintf(stderr, "%s: refused: its name differs from the test %s only in case, one file where case "
                     "is not told apart\n", shown(p).c_str(), shown(at->second).c_str());
      }
      ok = false;
      continue;
    }
    tests.push_back(Test{.name = name, .file = p});
  }
  const bool keep = keepsBytes(o, tests);
  for (Test& t : tests) ok = takeTest(o, t, keep) && ok;
  if (!ok) return std::nullopt;
  return tests;
}

std::optional<Test> takeSample(const Options& o) {
  Test sample{.name = "1", .file = o.sample.value_or("examples/pairs.txt")};
  if (o.sample) {
    sample.name = o.sample->stem().string();
    if (!hasPlainName(sample) || !takeTest(o, sample)) return std::nullopt;
  } else {
    std::optional<std::string> bundled = carriedFile("examples/pairs.txt");
    if (!bundled) return std::nullopt;
    sample.input = std::move(*bundled);
    if (!checkTest(o, sample)) return std::nullopt;
  }
  return sample;
}

PackageFile inputFile(const Test& t) {
  if (!t.input.empty()) return PackageFile::heldBytes(t.input, t.sha256, t.crc32);
  return PackageFile::readFrom(t.file, t.sha256, t.crc32);
}

std::optional<std::string> inputOf(const Test& t) {
  if (!t.input.empty()) return t.input;
  std::string why;
  std::optional<std::string> bytes = readAgain(t.file, t.crc32, &why);
  if (!bytes) std::fprintf(stderr, "%s: %s\n", shown(t.file).c_str(), why.c_str());
  return bytes;
}

}  // namespace problem_package
