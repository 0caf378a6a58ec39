// generate: makes the tests of a recipe into a folder.
//
//   generate RECIPE FOLDER
//
// FOLDER must be new, or one that generate wrote before and that holds
// only what it wrote; it is replaced whole. A recipe with a bad line is
// refused with the line's number and the reason, and nothing is written.
// Exit status 0 when the tests are written, 1 when writing fails, 2 for a
// wrong command line, a refused recipe or a folder it may not write over.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "generator/folder.h"
#include "generator/generator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate RECIPE FOLDER\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) {
    std::fprintf(stderr, "generate: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string recipeText = text.str();
  const generator::Parsed parsed = generator::parseRecipe(recipeText);
  if (!parsed.recipe) {
    std::fprintf(stderr, "%s:%zu: %s\ngenerate: nothing written\n", argv[1], parsed.refusal.line,
                 parsed.refusal.reason.c_str());
    return 2;
  }
  const generator::Written written = generator::writeTests(*parsed.recipe, recipeText, argv[2]);
  if (written.error) {
    std::fprintf(stderr, "generate: %s\ngenerate: nothing written\n", written.error->c_str());
    return written.refused ? 2 : 1;
  }
  if (!written.note.empty()) std::fprintf(stderr, "generate: %s\n", written.note.c_str());
  const std::size_t tests = parsed.recipe->tests.size();
  std::printf("generate: wrote %s (%zu %s)\n", argv[2], tests, tests == 1 ? "test" : "tests");
  return 0;
}
