// What the front ends for other judges share: writing a message that must
// arrive, and the exit status of each outcome. Their entry point is the
// checker's (checker/program_main.cc), which calls their run().
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "checker/platform.h"
#include "files/files.h"
#include "judges/verdict_text.h"
#include "version/about.h"

namespace judges {

// Writes the text and flushes it; false when any of it was not written.
inline bool put(std::FILE* stream, const std::string& text) {
  return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

// Writes one line into a new file (emptied when it exists); false when the
// file cannot be made or written to its end.
inline bool putFile(const std::string& path, const std::string& line) {
  std::FILE* file = files::createForWriting(path.c_str());
  if (!file) return false;
  const bool written = std::fputs(line.c_str(), file) >= 0 && std::fputc('\n', file) != EOF;
  return std::fclose(file) == 0 && written;
}

// Writes one line where a report file is named: to standard output or
// standard error when the name opens that stream (see
// files::standardStreamNamed), written after what the stream already holds;
// otherwise into a new file, as putFile does. False when any of it was not
// written.
inline bool putReport(const std::string& path, const std::string& line) {
  if (std::FILE* stream = files::standardStreamNamed(path.c_str())) return put(stream, line + "\n");
  return putFile(path, line);
}

// Tells on standard error what kept the program from its verdict, as
// "program: why", and gives back the exit status for it.
inline int fail(const char* program, const std::string& why, int status) {
  put(stderr, std::string(program) + ": " + why + "\n");
  return status;
}

// A judge's exit status for each outcome.
struct Statuses {
  int accepted;
  int wrongAnswer;
  int noOutput;
  int judgeError;
};

inline int statusOf(Outcome outcome, const Statuses& statuses) {
  switch (outcome) {
    case Outcome::kAccepted: return statuses.accepted;
    case Outcome::kWrongAnswer: return statuses.wrongAnswer;
    case Outcome::kNoOutput: return statuses.noOutput;
    case Outcome::kJudgeError: break;
  }
  return statuses.judgeError;
}

// --help, -h or --version as the only argument, which no judge's call is:
// answered with the usage line and a summary, or the version.
inline bool answeredAlone(const std::vector<std::string>& args, const char* program, const char* usage,
                          const char* summary) {
  return about::answeredAlone(args.size(), args.empty() ? "" : args[0], program,
                              std::string(usage) + "\n" + summary + "\n");
}

// Makes standard output and standard error write bytes unchanged, and a
// write to a reader that has gone fail instead of ending the process.
inline void prepareStreams() {
  checker::prepareReport(stdout);
  checker::prepareReport(stderr);
}

}  // namespace judges
