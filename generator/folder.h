// Writing a recipe's tests into a folder: whole or not at all, and only
// into a folder that is new or that this writing made before. The folder
// then holds NAME.in for each test and the marker, which names the recipe
// and each file by its hash, so that a later writing replaces the folder
// only while it holds what was written: a folder of the setter's own, or a
// file a setter added or changed in it, is never written over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "generator/generator.h"

namespace generator {

// The marker's name in the folder: hidden, so that a tool that takes the
// folder's files for tests skips it.
inline constexpr char kMarkerName[] = ".generated";

// Whether the file is the marker a writing left: a regular file, no link,
// that reads as one, so that a tool skipping it quietly skips no other.
bool isMarkerFile(const std::filesystem::path& file);

struct Written {
  std::optional<std::string> error;  // why nothing was written
  bool refused = false;              // with error: the folder is not one to write over (else a write failed)
  std::string note;                  // what the writing left for the setter to see, if anything
};

// Makes every test of the recipe, whose text `recipeText` is, under a new
// name beside `folder` (`FOLDER.new-XXXXXX`), then puts it in the
// folder's place in one step.
Written writeTests(const Recipe& recipe, std::string_view recipeText, const std::filesystem::path& folder);

}  // namespace generator
