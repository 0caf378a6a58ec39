// The judgement of one output against one solution, as a value: every
// program that judges (the checker and the front ends for other judges)
// reads the files the same way and renders the same verdict its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "checker/integer_stream.h"

namespace checker {

using Number = std::optional<std::int32_t>;  // nothing: the number could not be read

struct Verdict {
  enum class Kind {
    kCorrect,                 // the first two numbers of both files agree
    kWrong,                   // they do not, or the output's cannot both be read
    kOutputCannotOpen,        // missing, or not a regular file or a pipe
    kOutputIsSolution,        // the output named is the solution file itself, by another name
    kOutputFirstReadError,    // it opened, but the system failed its first read
    kOutputReadError,         // the system failed a later read, before the output's numbers
    kSolutionCannotOpen,      // missing, or not a regular file or a pipe
    kSolutionFirstReadError,  // it opened, but the system failed its first read
    kSolutionReadError,       // the system failed to read the solution before its numbers
    kSolutionHoldsNoAnswer    // its first two numbers cannot both be read
  };
  Kind kind;
  // The first two numbers of the output and of the solution, as far as read
  // (nothing is read when a file cannot be opened).
  Number output[2];
  Number solution[2];
};

// Judges the output file against the solution file, each read through a
// buffer of bufferSize bytes. The output is opened first: when neither opens,
// the verdict names the output.
Verdict judge(const char* outputPath, const char* solutionPath,
              std::size_t bufferSize = IntegerStream::kDefaultBufferSize);

// The same for an output already open (standard input; null: none), which
// the judgement takes over and closes. Being the solution file itself is
// no fault then: the judge gave it.
Verdict judge(std::FILE* output, const char* solutionPath,
              std::size_t bufferSize = IntegerStream::kDefaultBufferSize);

}  // namespace checker
