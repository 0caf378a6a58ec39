// The table of formats. A new format is its builder, in a file and a
// library of its own declared in formats.h, and a row here: options
// parsing, the help, main and the OUT plan take it from the row.
#include "problem_package/formats.h"

namespace problem_package {
namespace {

// Format::ignored is a span that views this array without copying it, so the array stands at
// namespace scope, ahead of the table, and lives as long as the program.
constexpr Ignored kIcpcIgnored[] = {
    {"--checker", "the icpc package builds its validator from source"},
    {"--public", "in the icpc package the samples are public and the secret tests are not"},
    {"--name", "the icpc package's short name is its folder's"},
    {"--points", "only a DMOJ problem gives its test cases points"},
};

// --checker, --public and --name are left out because a CMS task uses them: the name and the
// public sample, for example, end up in task.yaml.
constexpr Ignored kCmsIgnored[] = {
    {"--license", "a CMS task holds no licence"},
    {"--rights-owner", "a CMS task holds no rights owner"},
    {"--points", "only a DMOJ problem gives its test cases points"},
};

// --points is missing here alone, since init.yml gives each case its points.
constexpr Ignored kDmojIgnored[] = {
    {"--checker", "the DMOJ judge builds its checker from source"},
    {"--public", "DMOJ's site says which cases are shown"},
    {"--name", "the DMOJ problem's code is its folder's name"},
    {"--license", "a DMOJ problem folder holds no licence"},
    {"--rights-owner", "a DMOJ problem folder holds no rights owner"},
};

constexpr Ignored kPolygonIgnored[] = {
    {"--checker", "the Polygon package's checker is built from source"},
    {"--public", "CMS's polygon_task loader makes every testcase public"},
    {"--name", "the Polygon package's short name is its folder's name"},
    {"--license", "a Polygon package holds no licence"},
    {"--rights-owner", "a Polygon package holds no rights owner"},
    {"--points", "only a DMOJ problem gives its test cases points"},
};

// A CMS task ships no submissions: CMS judges the contestants' alone.
std::optional<Files> cmsTask(const Options& o, const std::vector<Test>& tests, const Test& sample, const Files&) {
  // Format::build takes four arguments and cmsPackage three, and a function pointer converts to no
  // other signature, so this wrapper accepts the submissions and drops them.
  return cmsPackage(o, tests, sample);
}

// Designated initializers must follow the order of Format's fields. A null outNameFault or
// zipBeyondLimits means there is no such check, so a caller tests the pointer before calling it;
// build is set in each row. A row with zipped false has no zip whose size could be checked.
// Polygon's recipe goes under files/, the others' under generators/.
constexpr Format kFormats[] = {
    {.name = "icpc",
     .formatFile = "problem.yaml",
     .zipped = true,
     .statesMemoryLimit = false,
     .help = "the folder OUT and OUT.zip (DOMjudge, Kattis)",
     .recipeFile = "generators/tests.recipe",
     .ignored = kIcpcIgnored,
     .outNameFault = nullptr,
     .zipBeyondLimits = icpcZipBeyondLimits,
     .build = icpcPackage},
    {.name = "cms",
     .formatFile = "task.yaml",
     .zipped = false,
     .statesMemoryLimit = true,
     .help = "the task folder OUT",
     .recipeFile = "generators/tests.recipe",
     .ignored = kCmsIgnored,
     .outNameFault = nullptr,
     .zipBeyondLimits = nullptr,
     .build = cmsTask},
    {.name = "dmoj",
     .formatFile = "init.yml",
     .zipped = false,
     .statesMemoryLimit = true,
     .help = "the problem folder OUT, named for the problem's code",
     .recipeFile = "generators/tests.recipe",
     .ignored = kDmojIgnored,
     .outNameFault = dmojCodeFault,
     .zipBeyondLimits = nullptr,
     .build = dmojPackage},
    {.name = "polygon",
     .formatFile = "problem.xml",
     .zipped = false,
     .statesMemoryLimit = true,
     .help = "the Polygon package OUT, named for the problem's short name (testlib judges, CMS's polygon_task "
             "loader)",
     .recipeFile = "files/tests.recipe",
     .ignored = kPolygonIgnored,
     .outNameFault = polygonShortNameFault,
     .zipBeyondLimits = nullptr,
     .build = polygonPackage},
};

}  // namespace

// The span views a constant array, so references to its rows stay good for the whole run.
FormatTable formats() { return kFormats; }

}  // namespace problem_package
