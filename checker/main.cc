// checker <input> <output> <solution>: writes "10" or "0" and a comment on
// standard output, and always exits with 0.
#include <cstdio>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "checker/platform.h"

namespace {

int run(const std::vector<std::string>& args) {
  std::vector<const char*> names;
  for (const std::string& a : args) names.push_back(a.c_str());
  checker::prepareReport(stdout);
  checker::check(names, stdout);
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return run(checker::programArguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(checker::programArguments(argc, argv)); }
#endif
