/*
 * Turns a command line into an Options value or an exit status, driven by a table whose rows pair
 * an option's spelling and help with a function that checks and stores its value. parseOptions
 * first looks for a request for help or the version, then applies the rows from left to right,
 * then makes the checks that need the whole line. The usage text is printed from the same rows,
 * and the formats' names come from the table passed in. A refusal ends the parse at once, so a
 * half-filled Options never reaches the caller.
 */
#include "problem_package/options.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "format_text/shown_text.h"
#include "problem_package/out_folder.h"
#include "testlint/kinds.h"
#include "version/about.h"


namespace problem_package {
namespace {

using Fault = std::optional<std::string>;

// An option's reader that writes its own reason on standard error, as
// testlint::takeAllowed does: the refusal then adds none.
struct SaidItself {};

// Why an option's value is refused: a reason, said after the option and
// its value, or that the option's reader has said it.
using Refusal = std::variant<std::string, SaidItself>;
using Taken = std::optional<Refusal>;

// An empty text is not a number, which is what refuses "2." and ".5": one of their halves is
// empty. The range test does not depend on the locale and is defined for negative chars too.
bool isDigits(std::string_view d) {
  return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A time limit in seconds must be a positive decimal number with no leading
// zero, which YAML would read as octal.
Fault timeLimitFault(std::string_view s) {
  // With no point, find gives npos and the whole text is the whole part; the fraction then stands
  // in as "1", just to pass the digit checks below. In "1.2.3" the fraction is "2.3", which
  // isDigits refuses.
  const std::size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "1" : s.substr(dot + 1);
  if (!isDigits(whole) || !isDigits(fraction)) return "the limit must be a number of seconds, such as 1 or 2.5";
  // A single 0 before the point is fine, so 0.125 passes while 010 and 00.5 do not.
  if (whole.size() > 1 && whole[0] == '0') return "the limit must be a number with no leading zero";
  // By now the text holds digits and at most one point, so one made of nothing but '0' and '.' is
  // zero, however it is written: 0, 0.0 or 0.000.
  if (s.find_first_not_of("0.") == std::string_view::npos) return "the limit must be more than 0 seconds";
  // No judge runs a test for an hour; a limit past that is a slip.
  if (whole.size() > 4 || std::stoi(std::string(whole)) >= 3600) return "the limit must be less than 3600 seconds";
  // Digits are counted, not their value: 1.0000 is refused as 1.0001 is. milliseconds relies on
  // this bound.
  if (fraction.size() > 3) return "the limit must be given to the millisecond at most";
  return std::nullopt;
}

// The milliseconds of a time limit that timeLimitFault takes.
std::int32_t milliseconds(std::string_view s) {
  // Works on text, not floating point, so no rounding creeps in: "2.5" gives 2 * 1000 + 500 =
  // 2500, and "1.050" gives 1050. The largest limit taken, 3599.999, gives 3599999, well within 32
  // bits.
  const std::size_t dot = s.find('.');
  std::string fraction = dot == std::string_view::npos ? "" : std::string(s.substr(dot + 1));
  // Pads on the right, as "5" after the point means 500 ms and not 5. No point gives "000". It
  // cannot cut digits off, since a longer fraction has been refused.
  fraction.resize(3, '0');
  return std::stoi(std::string(s.substr(0, dot))) * 1000 + std::stoi(fraction);
}

// A memory limit: a positive whole number of MiB, the same way.
Fault memoryLimitFault(std::string_view s) {
  if (!isDigits(s)) return "the limit must be a whole number of MiB, such as 256";
  // s[0] exists because isDigits refuses an empty text. A lone 0 gets its own reason; 0256 is told
  // of its leading zero.
  if (s[0] == '0') return s.size() == 1 ? "the limit must be more than 0 MiB" : "the limit must be a number with no leading zero";
  // The length is tested first so that std::stoi never sees a number too large for an int, on
  // which it would throw. Seven digits are as many as 1048576 has.
  if (s.size() > 7 || std::stoi(std::string(s)) > 1048576) return "the limit must be at most 1048576 MiB (1 TiB)";
  return std::nullopt;
}

// A text written into the package's files: printable ASCII, as the
// statement's source is.
Fault printableFault(std::string_view s) {
  // Needs its own test: all_of holds for an empty text.
  if (s.empty()) return "the text is empty";
  // Bytes of 0x80 and above fail on either kind of char: as negative values they are below 0x20,
  // as positive ones above 0x7E. Tabs and line breaks are refused too.
  if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return "the text takes printable ASCII only";
  }
  return std::nullopt;
}

// The formats' names, in the table's order, parted by `between`, the last
// two by `last`.
std::string namesOf(FormatTable formats, const char* between, const char* last) {
  // With ", " and " or ", three names a, b and c give "a, b or c", two give "a or b", and one
  // stands alone. The usage passes "|" for both.
  std::string names;
  for (std::size_t k = 0; k < formats.size(); ++k) {
    if (k > 0) names += k + 1 == formats.size() ? last : between;
    names += formats[k].name;
  }
  return names;
}

// The value of --format: one of the formats' names, which the usage and a
// refusal list from the table.
constexpr char kFormatNames[] = "FORMAT";

// A row of the table. `take` is a plain function pointer, so a row's lambda can capture nothing
// and gets all it needs as arguments. It returns nothing when the value is taken, else the
// refusal.
struct Option {
  const char* name;
  const char* value;  // what the value is, in the usage; null for an option that takes none
  const char* help;
  Taken (*take)(Options&, FormatTable, std::string_view value);
};

// The order here is the order of the usage, and a row's index is also its place in parseOptions'
// `seen`. A new row is enough for an option to be both read and shown in the help.
constexpr Option kOptions[] = {
    {"--format", kFormatNames, "the judge's format, one of:",
     [](Options& o, FormatTable formats, std::string_view v) -> Taken {
       const auto row = std::find_if(formats.begin(), formats.end(), [&](const Format& f) { return v == f.name; });
       if (row == formats.end()) return "the format is " + namesOf(formats, ", ", " or ");
       // Points into the caller's table instead of copying the row, so that table must outlive the
       // Options.
       o.format = &*row;
       return std::nullopt;
     }},
    {"--tests", "DIR",
     "the folder of tests: every regular file in it but a hidden one (.name) is one, named by its file name without "
     "its extension",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       o.tests = std::string(v);
       return std::nullopt;
     }},
    {"--generate", "RECIPE",
     "make the tests from the recipe into DIR first (a new folder, or one made so before), and ship the recipe",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       o.recipe = std::string(v);
       return std::nullopt;
     }},
    {"--out", "OUT", "where the package goes; a later run replaces only what it wrote there (see --force)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       if (v.empty()) return "OUT must name a folder";
       o.out = std::string(v);
       return std::nullopt;
     }},
    {"--time-limit", "SECONDS", "the time limit (1 by default)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       if (const Fault fault = timeLimitFault(v)) return *fault;
       // milliseconds checks nothing itself, so it may run only after timeLimitFault has found no
       // fault.
       o.timeLimitMs = milliseconds(v);
       return std::nullopt;
     }},
    {"--time-limit-from-runs", nullptr,
     "state the time limit the submissions' runs suggest: 3 times the slowest accepted run, rounded up to a whole "
     "second (the runs within --time-limit, 10 by default here)",
     [](Options& o, FormatTable, std::string_view) -> Taken {
       // Only noted here: --time-limit may still follow, so parseOptions settles the measuring
       // limit once all arguments are read.
       o.timeLimitFromRuns = true;
       return std::nullopt;
     }},
    {"--memory-limit", "MIB", "the memory limit for CMS and Polygon, and for the DMOJ site (256 by default)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       if (const Fault fault = memoryLimitFault(v)) return *fault;
       // MiB to bytes: 256 becomes 268435456. The largest value, 1048576, becomes 2 to the 40th,
       // hence the 64-bit stoull. Shifting back in memoryLimitMiB loses nothing.
       o.memoryLimit = std::stoull(std::string(v)) << 20;
       return std::nullopt;
     }},
    {"--points", "POINTS", "each DMOJ test case's points, a whole number from 1 to 1000 (1 by default)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       // The tests depend on their order: isDigits makes v[0] exist, and the length bound keeps
       // stoi within an int. 1000 passes; 0, 05, 1001 and 2.5 do not.
       if (!isDigits(v) || v[0] == '0' || v.size() > 4 || std::stoi(std::string(v)) > 1000) {
         return "the points are a whole number from 1 to 1000";
       }
       o.points = std::stoi(std::string(v));
       return std::nullopt;
     }},
    {"--sample", "FILE", "the sample test (the bundled example by default)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       o.sample = std::string(v);
       return std::nullopt;
     }},
    {"--allow", "KIND", "accept a kind of linter warning on purpose (again for each kind)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       // Each use adds to the same o.allowed, so kinds given in separate options add up, where
       // most other options keep the last value given.
       if (!testlint::takeAllowed("problem-package", std::string(v).c_str(), o.allowed)) return SaidItself{};
       return std::nullopt;
     }},
    {"--checker", "FILE", "a static checker-cms to ship in a CMS task (by default the one this program carries)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       o.checker = std::string(v);
       return std::nullopt;
     }},
    {"--public", "all|sample", "which CMS testcases show their results during the contest (all by default)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       if (v != "all" && v != "sample") return "it takes all or sample";
       o.publicSample = v == "sample";
       return std::nullopt;
     }},
    {"--title", "TEXT", "the problem's title (by default the statement's first line)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       // Stored before it is checked, which is harmless because a refusal makes parseOptions
       // return a status and drop `o`.
       o.title = v;
       if (const Fault fault = printableFault(v)) return *fault;
       return std::nullopt;
     }},
    {"--statement", "FILE", "the statement's source text, in the bundled statement's form (see the README)",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       o.statement = std::string(v);
       return std::nullopt;
     }},
    {"--name", "NAME", "the CMS task's short name (rootcheck by default): letters, digits, '_' and '-'",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       o.name = v;
       const bool plain = !v.empty() && v.size() <= 64 && std::all_of(v.begin(), v.end(), [](char c) {
         return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
       });
       if (!plain) return "a name takes 1 to 64 letters, digits, '_' and '-'";
       return std::nullopt;
     }},
    {"--license", "LICENSE", "the ICPC package's licence: unknown, public domain, cc0, cc by, cc by-sa, educational or permission",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       o.license = v;
       // The match is exact, case and spaces included: "cc by" must reach the program as one
       // argument. This list, the help and the refusal below spell the same names and have to be
       // changed together.
       for (const char* known : {"unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission"}) {
         if (v == known) return std::nullopt;
       }
       return "the licence is one of unknown, public domain, cc0, cc by, cc by-sa, educational, permission";
     }},
    {"--rights-owner", "TEXT", "who owns the ICPC package's rights",
     [](Options& o, FormatTable, std::string_view v) -> Taken {
       o.rightsOwner = v;
       if (const Fault fault = printableFault(v)) return *fault;
       return std::nullopt;
     }},
    {"--no-submissions", nullptr, "ship no jury submissions (the package is then checked by no program)",
     [](Options& o, FormatTable, std::string_view) -> Taken {
       o.noSubmissions = true;
       return std::nullopt;
     }},
    {"--force", nullptr, "replace OUT and OUT.zip even when they hold what this tool did not write, or the other format's package",
     [](Options& o, FormatTable, std::string_view) -> Taken {
       o.force = true;
       return std::nullopt;
     }},
};

// What the option's value is, as the usage and a refusal name it.
std::string valueOf(const Option& option, FormatTable formats) {
  // Compares addresses, not text: the --format row holds this very array, which marks it as the
  // one whose value comes from the formats' table. The value must not be null; both callers test
  // that first.
  return option.value == kFormatNames ? namesOf(formats, "|", "|") : option.value;
}

void usage(std::FILE* to, FormatTable formats) {
  std::fprintf(to,
               "usage: problem-package --format %s --tests DIR --out OUT [OPTION]...\n"
               "Makes the problem package for a judge from a folder of tests, each read by the solver's own code.\n\n",
               namesOf(formats, "|", "|").c_str());
  for (const Option& o : kOptions) {
    std::string head = o.name;
    if (o.value) head.append(" ").append(valueOf(o, formats));
    // The help starts in the same column for both kinds of line: 2 + 24 + 1 here and 4 + 22 + 1
    // for a format's name. A longer head pushes its help to the right.
    std::fprintf(to, "  %-24s %s\n", head.c_str(), o.help);
    if (o.value != kFormatNames) continue;
    for (const Format& f : formats) std::fprintf(to, "    %-22s %s\n", f.name, f.help);
  }
  std::fputs("  --help, -h               show this and exit\n"
             "  --version                show the version and exit\n"
             "Exit status: 0 written, 1 refused (nothing written), 2 wrong command line.\n",
             to);
}

// Returns the status so that a caller can write the reason and leave in one statement.
int refuse(const std::string& why) {
  std::fprintf(stderr, "problem-package: %s (see problem-package --help)\n", why.c_str());
  return kUsage;
}

}  // namespace

// 2500 gives "2", then ".500", trimmed to "2.5". The zero padding matters: 1050 has a part of 50,
// written ".050", so the result is "1.05" and not "1.5". A whole number such as 10000 skips the
// trimming, which would turn "10" into "1"; within a fraction, a digit other than 0 always stops
// it.
std::string secondsText(std::int32_t milliseconds) {
  std::string text = std::to_string(milliseconds / 1000);
  if (const std::int32_t part = milliseconds % 1000) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(part));
    text += fraction;
    while (text.ends_with('0')) text.pop_back();
  }
  return text;
}

// Goes through the flags in the order of the kinds, so the same set gives the same text whatever
// the order or repetition of --allow.
std::string allowDefine(const Options& o) {
  std::string allow;
  for (std::size_t k = 0; k < o.allowed.size(); ++k) {
    if (!o.allowed[k]) continue;
    allow += std::string(allow.empty() ? "" : ",") + testlint::kindId(static_cast<testlint::Kind>(k));
  }
  if (allow.empty()) return "";
  return "// The kinds of warning the package's tests may have, built in.\n#define TESTLINT_ALLOW \"" + allow + "\"\n";
}

std::variant<Options, int> parseOptions(int argc, const char* const* argv, FormatTable formats) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A pass of its own, before any value is judged, so help is shown even beside a wrong option.
    // It looks at every argument, including one that stands where a value would.
    if (arg == "--help" || arg == "-h") {
      usage(stdout, formats);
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
    // Splits at the first '=' only, so --title=a=b has the value "a=b". An argument without the
    // leading "--" is never split.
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
      // Steps `i` past the value, which is taken whatever it looks like, even with a leading '-'.
      value = argv[++i];
    } else {
      return refuse(std::string(option->name) + " wants " + valueOf(*option, formats));
    }
    seen[option - std::begin(kOptions)] = true;
    if (const Taken refused = option->take(o, formats, value)) {
      if (std::holds_alternative<SaidItself>(*refused)) return kUsage;
      return refuse(std::string(option->name) + " " + format_text::shownText(value) + ": " + std::get<std::string>(*refused));
    }
  }
  // Tells an option given from one left at its default, which Options alone cannot: a time limit
  // of 1000 ms may be either.
  const auto given = [&](std::string_view name) {
    for (std::size_t k = 0; k < std::size(kOptions); ++k) {
      if (kOptions[k].name == name) return seen[k];
    }
    return false;
  };
  // Past this loop o.format is not null, since the --format row either sets it or refuses. The
  // code below depends on that.
  for (const char* required : {"--format", "--tests", "--out"}) {
    if (!given(required)) return refuse(std::string(required) + " is required");
  }
  if (o.timeLimitFromRuns) {
    if (o.noSubmissions) return refuse("--time-limit-from-runs needs the submissions' runs, which --no-submissions skips");
    if (!given("--time-limit")) o.timeLimitMs = kMeasuringLimitMs;
  }
  // An option the format has no use for is said to be ignored, not taken
  // silently.
  const auto ignored = [&](const char* option, const std::string& why) {
    // Only a note: the parse goes on, and the value has already been checked, so --points 0 is
    // refused even for a format that ignores points.
    if (given(option)) std::fprintf(stderr, "problem-package: %s is ignored: %s\n", option, why.c_str());
  };
  if (!o.format->statesMemoryLimit) {
    ignored("--memory-limit", std::string("the ") + o.format->name + " package leaves the memory limit to the judge");
  }
  for (const Ignored& i : o.format->ignored) ignored(i.option, i.why);
  // Left until now because the rule belongs to the format, and --out may come before --format. A
  // null function means that the format takes any name.
  if (o.format->outNameFault) {
    if (const Fault fault = o.format->outNameFault(o.out)) {
      return refuse("--out " + format_text::shownText(o.out.string()) + ": " + *fault);
    }
  }
  return o;
}

}  // namespace problem_package
