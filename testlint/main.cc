// testlint [--quiet] [--allow KIND]... FILE...: shows, for each test input (a file, a pipe, or
// "-" for standard input), the answer the solver will give and every place
// where the solver's reading rules make it read something other than what a
// person sees in the file.
//
// Exit status: 0 when no file has a warning, 1 when some file has one, 2
// when a file cannot be read, the command line is wrong or the report
// cannot be written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "format_text/shown_text.h"
#include "testlint/byte_source.h"
#include "testlint/report.h"
#include "testlint/scan.h"
#include "testlint/test_file.h"
#include "version/about.h"

namespace {

constexpr int kClean = 0;
constexpr int kWarnings = 1;
constexpr int kTrouble = 2;

const char kUsage[] =
    "usage: testlint [--quiet] [--allow KIND]... FILE...\n"
    "Shows the answer the solver gives for each test input (a file, a pipe, or - for standard\n"
    "input), and every place where it reads something other than what a person sees.\n"
    "--quiet: only the summary line of each file.\n"
    "--allow KIND: a kind of warning (the name in brackets after it) that a test has on purpose:\n"
    "  shown as allowed, not counted.\n"
    "--help, -h: this text. --version: the version.\n"
    "Exit status: 0 no warning, 1 some warning, 2 a file that cannot be read, a wrong command line\n"
    "  or a report that cannot be written.\n";

// The status, unless the report was lost (a full disk, a reader gone): that
// is a failure of its own, never a verdict on the tests.
int finished(int status) {
  if (testlint::reportWritten()) return status;
  std::fputs("testlint: cannot write the report\n", stderr);
  return kTrouble;
}

int cannotRead(const std::string& name, const std::string& why) {
  std::printf("%s: cannot be read: %s\n", format_text::shownText(name).c_str(), why.c_str());
  return kTrouble;
}

int lint(const std::string& name, bool quiet, const testlint::Allowed& allowed) {
  // One reading: the solver's own, which the scan listens to.
  std::string why;
  const testlint::File file = testlint::openTest(name, why);
  if (!file) return cannotRead(name, why);
  testlint::FileSource input(file.get());
  const testlint::ScanResult result = testlint::scan(input);
  if (result.readError != 0) return cannotRead(name, std::strerror(result.readError));
  testlint::report(stdout, name, result, quiet, allowed);
  return testlint::warningsOf(result, allowed) == 0 ? kClean : kWarnings;
}

struct Options {
  bool quiet = false;
  testlint::Allowed allowed{};
};

// The options, one row each: its name, whether it takes a value, and how it
// takes it (false: refused, with the reason told).
struct Option {
  const char* name;
  bool takesValue;
  bool (*take)(Options& o, const char* value);
};

constexpr Option kOptions[] = {
    {"--quiet", false, [](Options& o, const char*) { return o.quiet = true; }},
    {"--allow", true, [](Options& o, const char* kind) { return testlint::takeAllowed("testlint", kind, o.allowed); }},
};

int refuse(const std::string& why) {
  std::fprintf(stderr, "testlint: %s\n%s", why.c_str(), kUsage);
  return kTrouble;
}

}  // namespace

int main(int argc, char** argv) {
  testlint::prepareReport();
  Options o;
  std::vector<std::string> files;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options || arg == "-" || !arg.starts_with("-")) {
      files.emplace_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return finished(kClean);
    } else if (arg == "--version") {
      about::showVersion("testlint");
      return finished(kClean);
    } else {
      // --opt, --opt VALUE or --opt=VALUE.
      const std::size_t equals = arg.find('=');
      const std::string_view name = arg.substr(0, equals);
      const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                       [&](const Option& x) { return name == x.name; });
      if (option == std::end(kOptions)) return refuse("unknown option " + format_text::shownText(arg));
      const bool joined = equals != std::string_view::npos;
      if (!option->takesValue && joined) return refuse(std::string(option->name) + " takes no value");
      const char* value = !option->takesValue ? nullptr : joined ? argv[i] + equals + 1 : i + 1 < argc ? argv[++i] : nullptr;
      if (!option->take(o, value)) return kTrouble;
    }
  }
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return kTrouble;
  }
  int status = kClean;
  for (const std::string& name : files) status = std::max(status, lint(name, o.quiet, o.allowed));
  return finished(status);
}
