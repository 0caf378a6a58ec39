// The answer checker: judges one output file against one solution file by
// their first two integers, and writes the score line and a comment.
#pragma once

#include <cstddef>
#include <cstdio>

#include "checker/integer_stream.h"

namespace checker {

// Runs the whole check for the program's arguments (without the program
// name), the `count` strings at `args`: exactly three, the test input (never
// opened), the output file and the solution file. The report goes to `report`. Every outcome, failures
// included, is reported there; a process that runs this exits with 0. Each
// file is read through a buffer of bufferSize bytes.
void check(const char* const* args, std::size_t count, std::FILE* report,
           std::size_t bufferSize = IntegerStream::kDefaultBufferSize);

}  // namespace checker
