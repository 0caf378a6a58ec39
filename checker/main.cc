// checker <input> <output> <solution>: writes "10" or "0" and a comment on
// standard output, and always exits with 0.
#include <cstdio>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "checker/platform.h"
#include "checker/program_main.h"

int run(const std::vector<std::string>& args) {
  std::vector<const char*> names;
  for (const std::string& a : args) names.push_back(a.c_str());
  checker::prepareReport(stdout);
  checker::check(names.data(), names.size(), stdout);
  return 0;
}
