// The entry hook of the checker and of its front ends. program_main.cc holds
// the one entry point they share (main, or wmain on Windows), which reads the
// command line as UTF-8 on every system and calls run(); each program
// defines run() in its own file: checker/main.cc for the checker,
// judges/checker_*.cc for the front ends. A program that links
// program_main.cc includes this header where it defines run().
#pragma once

#include <string>
#include <vector>

// The body of the program, given its arguments after its name; its exit
// status.
int run(const std::vector<std::string>& args);
