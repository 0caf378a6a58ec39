// A stand-in for the testlib.h that a judge puts in front of a checker's
// source (-include testlib.h): it brings in a few standard headers and
// declares, at global scope, names that testlib declares or defines as
// macros. A source built behind it must build as it does alone: a name of
// its own that is one of these, or a use of something it expects this
// header to give, stops the build. Nothing here is defined to be called.
#ifndef JUDGE_TESTLIB_STAND_IN_H
#define JUDGE_TESTLIB_STAND_IN_H

#include <cstdio>
#include <string>

// Macros: a name of the source's own spelled as one of them does not build.
#define OK_EXIT_CODE 0
#define WA_EXIT_CODE 1
#define PE_EXIT_CODE 2
#define FAIL_EXIT_CODE 3
#define DIRT_EXIT_CODE 4
#define POINTS_EXIT_CODE 7
#define UNEXPECTED_EOF_EXIT_CODE 8
#define PC_BASE_EXIT_CODE 0
#define LF ((char)10)
#define SPACE ((char)' ')
#define TAB ((char)9)
#define EOFC (255)
#define VERSION "stand-in"
#define I64 "%lld"
#define U64 "%llu"
#define NORETURN __attribute__((noreturn))
#define ensure(cond) ensuref((cond), "%s", #cond)
#define _pc(exitCode) (TResult(_partially + (exitCode)))
// Windows' own headers use these two names, so a testlib.h cannot define
// them there in front of a source that includes those headers.
#ifndef _WIN32
#define CR ((char)13)
#define WORD unsigned short
#endif

enum TResult { _ok, _wa, _pe, _fail, _dirt, _points, _unexpected_eof, _partially = 16 };
enum TTestlibMode { _unknown, _checker, _validator, _generator, _interactor };

struct InStream;
struct random_t;
extern InStream inf;
extern InStream ouf;
extern InStream ans;
extern random_t rnd;
extern TTestlibMode testlibMode;
extern std::string checkerName;

NORETURN void quit(TResult result, const char* message);
NORETURN void quitf(TResult result, const char* format, ...);
void quitif(bool condition, TResult result, const char* format, ...);
void ensuref(bool condition, const char* format, ...);
std::string format(const char* fmt, ...);
void registerTestlibCmd(int argc, char* argv[]);
void registerTestlib(int argc, ...);
void registerGen(int argc, char* argv[], int randomGeneratorVersion);
void registerValidation(int argc, char* argv[]);
void registerInteraction(int argc, char* argv[]);
NORETURN void __testlib_fail(const std::string& message);
void __testlib_set_binary(std::FILE* file);

#endif
