// Tests made from a recipe (--generate): the recipe is read and held to the
// command line before anything is written, then its tests are written into
// the tests folder, from which the package is made as from any other.
#pragma once

#include <optional>
#include <string>

#include "generator/generator.h"
#include "problem_package/options.h"

namespace problem_package {

struct GeneratedTests {
  std::string text;  // the recipe as read, shipped in the package
  generator::Recipe recipe;
};

// The recipe --generate names, or nothing, with the reason on standard
// error: it cannot be read, a line cannot be made (`RECIPE:LINE: REASON`),
// or it allows a kind of warning that --allow does not. The kinds --allow
// takes are the package's, built into its input validator: a recipe does
// not widen them.
std::optional<GeneratedTests> readRecipe(const Options& o);

// Writes the recipe's tests into --tests, whole, where the generator may
// write (a new folder, or one it wrote before and that holds only what it
// wrote); false, with the reason on standard error, when it wrote nothing.
bool writeGenerated(const Options& o, const GeneratedTests& generated);

}  // namespace problem_package
