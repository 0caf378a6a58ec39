#include "problem_package/options.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "format_text/shown_text.h"
#include "problem_package/out_folder.h"
#include "version/about.h"


namespace problem_package {
namespace {

using Fault = std::optional<std::string>;

bool isDigits(std::string_view d) {
  return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A time limit in seconds must be a positive decimal number with no leading
// zero, which YAML would read as octal.
Fault timeLimitFault(std::string_view s) {
  const std::size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "1" : s.substr(dot + 1);
  if (!isDigits(whole) || !isDigits(fraction)) return "the limit must be a number of seconds, such as 1 or 2.5";
  if (whole.size() > 1 && whole[0] == '0') return "the limit must be a number with no leading zero";
  if (s.find_first_not_of("0.") == std::string_view::npos) return "the limit must be more than 0 seconds";
  // No judge runs a test for an hour; a limit past that is a slip.
  if (whole.size() > 4 || std::stoi(std::string(whole)) >= 3600) return "the limit must be less than 3600 seconds";
  if (fraction.size() > 3) return "the limit must be given to the millisecond at most";
  return std::nullopt;
}

// A memory limit: a positive whole number of MiB, the same way.
Fault memoryLimitFault(std::string_view s) {
  if (!isDigits(s)) return "the limit must be a whole number of MiB, such as 256";
  if (s[0] == '0') return s.size() == 1 ? "the limit must be more than 0 MiB" : "the limit must be a number with no leading zero";
  if (s.size() > 7 || std::stoi(std::string(s)) > 1048576) return "the limit must be at most 1048576 MiB (1 TiB)";
  return std::nullopt;
}

// A text written into the package's files: printable ASCII, as the
// statement's source is.
Fault printableFault(std::string_view s) {
  if (s.empty()) return "the text is empty";
  if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return "the text takes printable ASCII only";
  }
  return std::nullopt;
}

// A DMOJ problem folder's name is the problem's code: letters, digits and
// '_'. OUT/ names the folder OUT.
Fault problemCodeFault(const std::filesystem::path& out) {
  const std::string name = outPath(out).filename().string();
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!plain) return "a DMOJ problem folder is named for the problem's code: letters, digits and '_' (such as rootcheck)";
  return std::nullopt;
}

struct Option {
  const char* name;
  const char* value;  // what the value is, in the usage; null for an option that takes none
  const char* help;
  Fault (*take)(Options&, std::string_view value);
};

constexpr Option kOptions[] = {
    {"--format", "icpc|cms|dmoj",
     "the judge's format: icpc writes the folder OUT and OUT.zip (DOMjudge, Kattis), cms the task folder OUT, dmoj "
     "the problem folder OUT, named for the problem's code",
     [](Options& o, std::string_view v) -> Fault {
       if (v != "icpc" && v != "cms" && v != "dmoj") return "the format is icpc, cms or dmoj";
       o.format = v;
       return std::nullopt;
     }},
    {"--tests", "DIR",
     "the folder of tests: every regular file in it but a hidden one (.name) is one, named by its file name without "
     "its extension",
     [](Options& o, std::string_view v) -> Fault {
       o.tests = std::string(v);
       return std::nullopt;
     }},
    {"--out", "OUT", "where the package goes; a later run replaces only what it wrote there (see --force)",
     [](Options& o, std::string_view v) -> Fault {
       if (v.empty()) return "OUT must name a folder";
       o.out = std::string(v);
       return std::nullopt;
     }},
    {"--time-limit", "SECONDS", "the time limit (1 by default)",
     [](Options& o, std::string_view v) -> Fault {
       o.timeLimit = v;
       return timeLimitFault(v);
     }},
    {"--memory-limit", "MIB", "the memory limit for CMS, and for the DMOJ site (256 by default)",
     [](Options& o, std::string_view v) -> Fault {
       o.memoryLimit = v;
       return memoryLimitFault(v);
     }},
    {"--points", "POINTS", "each DMOJ test case's points, a whole number from 1 to 1000 (1 by default)",
     [](Options& o, std::string_view v) -> Fault {
       if (!isDigits(v) || v[0] == '0' || v.size() > 4 || std::stoi(std::string(v)) > 1000) {
         return "the points are a whole number from 1 to 1000";
       }
       o.points = std::stoi(std::string(v));
       return std::nullopt;
     }},
    {"--sample", "FILE", "the sample test (the bundled example by default)",
     [](Options& o, std::string_view v) -> Fault {
       o.sample = std::string(v);
       return std::nullopt;
     }},
    {"--allow", "KIND", "accept a kind of linter warning on purpose (again for each kind)",
     [](Options& o, std::string_view v) -> Fault {
       if (!testlint::takeAllowed("problem-package", std::string(v).c_str(), o.allowed)) return "";
       return std::nullopt;
     }},
    {"--checker", "FILE", "a static checker-cms to ship in a CMS task (by default the one this program carries)",
     [](Options& o, std::string_view v) -> Fault {
       o.checker = std::string(v);
       return std::nullopt;
     }},
    {"--public", "all|sample", "which CMS testcases show their results during the contest (all by default)",
     [](Options& o, std::string_view v) -> Fault {
       if (v != "all" && v != "sample") return "it takes all or sample";
       o.publicSample = v == "sample";
       return std::nullopt;
     }},
    {"--title", "TEXT", "the problem's title (by default the statement's first line)",
     [](Options& o, std::string_view v) -> Fault {
       o.title = v;
       return printableFault(v);
     }},
    {"--statement", "FILE", "the statement's source text, in the bundled statement's form (see the README)",
     [](Options& o, std::string_view v) -> Fault {
       o.statement = std::string(v);
       return std::nullopt;
     }},
    {"--name", "NAME", "the CMS task's short name (rootcheck by default): letters, digits, '_' and '-'",
     [](Options& o, std::string_view v) -> Fault {
       o.name = v;
       const bool plain = !v.empty() && v.size() <= 64 && std::all_of(v.begin(), v.end(), [](char c) {
         return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
       });
       if (!plain) return "a name takes 1 to 64 letters, digits, '_' and '-'";
       return std::nullopt;
     }},
    {"--license", "LICENSE", "the ICPC package's licence: unknown, public domain, cc0, cc by, cc by-sa, educational or permission",
     [](Options& o, std::string_view v) -> Fault {
       o.license = v;
       for (const char* known : {"unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission"}) {
         if (v == known) return std::nullopt;
       }
       return "the licence is one of unknown, public domain, cc0, cc by, cc by-sa, educational, permission";
     }},
    {"--rights-owner", "TEXT", "who owns the ICPC package's rights",
     [](Options& o, std::string_view v) -> Fault {
       o.rightsOwner = v;
       return printableFault(v);
     }},
    {"--no-submissions", nullptr, "ship no jury submissions (the package is then checked by no program)",
     [](Options& o, std::string_view) -> Fault {
       o.noSubmissions = true;
       return std::nullopt;
     }},
    {"--force", nullptr, "replace OUT and OUT.zip even when they hold what this tool did not write, or the other format's package",
     [](Options& o, std::string_view) -> Fault {
       o.force = true;
       return std::nullopt;
     }},
};

void usage(std::FILE* to) {
  std::fputs(
      "usage: problem-package --format icpc|cms|dmoj --tests DIR --out OUT [OPTION]...\n"
      "Makes the problem package for a judge from a folder of tests, each read by the solver's own code.\n\n",
      to);
  for (const Option& o : kOptions) {
    const std::string head = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    std::fprintf(to, "  %-24s %s\n", head.c_str(), o.help);
  }
  std::fputs("  --help, -h               show this and exit\n"
             "  --version                show the version and exit\n"
             "Exit status: 0 written, 1 refused (nothing written), 2 wrong command line.\n",
             to);
}

int refuse(const std::string& why) {
  std::fprintf(stderr, "problem-package: %s (see problem-package --help)\n", why.c_str());
  return kUsage;
}

}  // namespace

std::variant<Options, int> parseOptions(int argc, const char* const* argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return kWritten;
    }
    if (arg == "--version") {
      about::showVersion("problem-package");
      return kWritten;
    }
  }
  bool seen[std::size(kOptions)] = {};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                     [&](const Option& x) { return name == x.name; });
    if (option == std::end(kOptions)) {
      return refuse((arg.starts_with("-") ? "unknown option " : "unexpected argument ") + format_text::shownText(arg));
    }
    std::string_view value;
    if (!option->value) {
      if (equals != std::string_view::npos) return refuse(std::string(option->name) + " takes no value");
    } else if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return refuse(std::string(option->name) + " wants " + option->value);
    }
    seen[option - std::begin(kOptions)] = true;
    if (const Fault fault = option->take(o, value)) {
      if (fault->empty()) return kUsage;  // the option said why itself
      return refuse(std::string(option->name) + " " + format_text::shownText(value) + ": " + *fault);
    }
  }
  const auto given = [&](std::string_view name) {
    for (std::size_t k = 0; k < std::size(kOptions); ++k) {
      if (kOptions[k].name == name) return seen[k];
    }
    return false;
  };
  for (const char* required : {"--format", "--tests", "--out"}) {
    if (!given(required)) return refuse(std::string(required) + " is required");
  }
  // An option the format has no use for is said to be ignored, not taken
  // silently.
  const auto ignored = [&](const char* option, const char* why) {
    if (given(option)) std::fprintf(stderr, "problem-package: %s is ignored: %s\n", option, why);
  };
  if (o.format == "icpc") {
    ignored("--memory-limit", "the icpc package leaves the memory limit to the judge");
    ignored("--checker", "the icpc package builds its validator from source");
    ignored("--public", "in the icpc package the samples are public and the secret tests are not");
    ignored("--name", "the icpc package's short name is its folder's");
  } else if (o.format == "cms") {
    ignored("--license", "a CMS task holds no licence");
    ignored("--rights-owner", "a CMS task holds no rights owner");
  } else {
    ignored("--checker", "the DMOJ judge builds its checker from source");
    ignored("--public", "DMOJ's site says which cases are shown");
    ignored("--name", "the DMOJ problem's code is its folder's name");
    ignored("--license", "a DMOJ problem folder holds no licence");
    ignored("--rights-owner", "a DMOJ problem folder holds no rights owner");
    // The judge knows a problem by its folder's name, which is the code
    // the site gives it.
    if (const Fault fault = problemCodeFault(o.out)) {
      return refuse("--out " + format_text::shownText(o.out.string()) + ": " + *fault);
    }
  }
  if (o.format != "dmoj") ignored("--points", "only a DMOJ problem gives its test cases points");
  return o;
}

}  // namespace problem_package
