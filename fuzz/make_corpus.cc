// Writes the fuzz targets' seed corpus from the end-to-end tables and the
// hostile outputs:
//   make_corpus DIR
// makes DIR/solver, DIR/solver_faults and DIR/checker, one file a case.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string>

#include "checker/checker_cases.h"
#include "solver/solver_cases.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  if (!file) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
}

// The bytes that FuzzedDataProvider reads back as the given integers: it
// takes them from the end of the data, most significant byte first, each in
// as many bytes as its range needs.
class ProviderTail {
 public:
  ProviderTail& integer(std::uint32_t valueFromMinimum, std::uint32_t range) {
    int bytes = 0;
    while (bytes < 4 && (range >> (8 * bytes)) > 0) ++bytes;
    for (int i = bytes - 1; i >= 0; --i) consumed_.push_back(static_cast<char>(valueFromMinimum >> (8 * i)));
    return *this;
  }
  std::string after(const std::string& input) const { return input + std::string(consumed_.rbegin(), consumed_.rend()); }

 private:
  std::string consumed_;
};

// The solver_faults target reads: fault kind (0-4), place (0-300), error
// number (1-100), whether a full device reports no space, whether output is a
// character device, and the number of planned read sizes (0-8).
std::string withFault(const std::string& input, std::uint32_t fault, std::uint32_t at, bool characterDevice) {
  return ProviderTail()
      .integer(fault, 4)
      .integer(at, 300)
      .integer(5 - 1, 99)
      .integer(0, 255)
      .integer(characterDevice ? 1 : 0, 255)
      .integer(0, 8)
      .after(input);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_corpus DIR\n";
    return 2;
  }
  const fs::path root = argv[1];
  for (const char* target : {"solver", "solver_faults", "checker"}) fs::create_directories(root / target);

  for (const solver::SolverCase& c : solver::solverCases()) {
    write(root / "solver" / c.name, c.input);
    const auto half = static_cast<std::uint32_t>(c.input.size() / 2);
    const char* const kinds[] = {"none", "read", "interrupt", "room", "write"};
    for (std::uint32_t fault = 0; fault < 5; ++fault) {
      const std::uint32_t at = fault >= 3 ? 2 : half;  // output faults cut the answer line
      write(root / "solver_faults" / (std::string(c.name) + "." + kinds[fault]), withFault(c.input, fault, at, false));
    }
    write(root / "solver_faults" / (std::string(c.name) + ".device"), withFault(c.input, 3, 2, true));
  }

  // The checker target's input: the output file's length in two bytes,
  // lowest first, then the output file and the solution file.
  const auto judged = [&](const std::string& name, const std::string& output, const std::string& solution) {
    const std::size_t length = output.size();
    write(root / "checker" / name,
          std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)} + output + solution);
  };
  for (const checker::JudgeCase& c : checker::judgeCases()) judged(c.name, c.output, c.solution);
  const fs::path hostile = HOSTILE_OUTPUTS_DIR;
  const std::string solution = read(hostile / "solution");
  for (const char* folder : {"never_10", "always_10"}) {
    for (const auto& entry : fs::directory_iterator(hostile / folder)) {
      judged(std::string("hostile_") + entry.path().filename().string(), read(entry.path()), solution);
    }
  }
  return 0;
}
