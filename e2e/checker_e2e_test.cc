// The built checker as a judge runs it: real files, exact report bytes,
// exit status 0 in every case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "checker/checker_cases.h"
#include "e2e/served_file.h"
#include "e2e/run_program.h"

namespace e2e {
namespace {

// Whether the process comes to wait in a read of the file at path (false:
// it ended first).
bool waitsInRead(pid_t pid, const std::string& path) {
  const std::string proc = "/proc/" + std::to_string(pid);
  for (;;) {
    // "NUMBER FD ...", or "running".
    std::ifstream syscall(proc + "/syscall");
    std::string number, fd;
    syscall >> number >> fd;
    std::error_code error;
    if (number == std::to_string(SYS_read) &&
        std::filesystem::read_symlink(proc + "/fd/" + std::to_string(std::stol(fd, nullptr, 16)), error) == path) {
      return true;
    }
    std::ifstream stat(proc + "/stat");
    std::string state;
    std::getline(stat, state);
    const std::size_t name = state.rfind(')');
    if (name == std::string::npos || name + 2 >= state.size() || state[name + 2] == 'Z') return false;
    std::this_thread::yield();
  }
}

// Runs the checker on an output file and a solution file holding the bytes.
Ended judge(const std::string& output, const std::string& solution) {
  const TempFile out(output);
  const TempFile sol(solution);
  return run(kChecker, "", {"/nonexistent/input", out.path(), sol.path()});
}

TEST(CheckerProgram, JudgesEveryCaseExactly) {
  for (const checker::JudgeCase& c : checker::judgeCases()) {
    const Ended r = judge(c.output, c.solution);
    EXPECT_EQ(r.output, c.judged.report) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
  }
}

// Every file of the hostile-output folders, judged against its solution.
TEST(CheckerProgram, HostileOutputsScoreAsTheirFolderSays) {
  const std::filesystem::path root = HOSTILE_OUTPUTS_DIR;
  const std::string solution = (root / "solution").string();
  for (const auto& [folder, report] : {std::pair{"never_10", std::string("0\nWrogn output \n")},
                                       std::pair{"always_10", checker::kCorrect}}) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      const Ended r = run(kChecker, "", {"/nonexistent/input", entry.path().string(), solution});
      // "nul" is read as the file it is on Windows too, not as the null
      // device that a bare name of that kind would open there.
      EXPECT_EQ(r.output.substr(0, report.size()), report) << entry.path();
      EXPECT_EQ(r.status, 0) << entry.path();
      ++files;
    }
    EXPECT_GE(files, 10) << folder;
  }
}

TEST(CheckerProgram, WantsExactlyThreeArguments) {
  const TempFile good("4 1");
  for (const std::size_t count : {0, 1, 2, 4, 5}) {
    const std::vector<std::string> args(count, good.path());
    const Ended r = run(kChecker, "", args);
    EXPECT_EQ(r.output, "Argument error \n") << count << " arguments";
    EXPECT_EQ(r.status, 0) << count << " arguments";
  }
}

TEST(CheckerProgram, ReportsFilesThatCannotBeOpened) {
  const TempFile good("4 1");
  const std::string missing = good.path() + "-missing";
  const std::string directory = std::filesystem::temp_directory_path().string();
  struct Case {
    const char* name;
    std::string output;
    std::string solution;
    std::string report;
  };
  const Case cases[] = {
      {"output missing", missing, good.path(), "0\nCannot open output file " + missing + "\n"},
      {"both missing: only the output is named", missing, missing + "2", "0\nCannot open output file " + missing + "\n"},
      {"solution missing", good.path(), missing, "0\nCannot open solution file " + missing + "\n"},
      {"output is a directory", directory, good.path(), "0\nCannot open output file " + directory + "\n"},
      {"solution is a directory", good.path(), directory, "0\nCannot open solution file " + directory + "\n"},
  };
  for (const Case& c : cases) {
    const Ended r = run(kChecker, "", {missing, c.output, c.solution});
    EXPECT_EQ(r.output, c.report) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
  }
}

// A file that opens but fails a read: at its first, as if it could not be
// opened; later, as a number that could not be read.
TEST(CheckerProgram, ReportsFilesWhoseReadsFail) {
  const TempFile good("4 1");
  const std::string blanks(256 * 1024, ' ');  // one whole buffer, read before the failure
  for (const bool first : {true, false}) {
    const ServedFile failing({first ? "" : blanks});
    if (!failing.available()) GTEST_SKIP() << "no file system of the test's own: " << failing.whyNot();
    const std::string& path = failing.path();
    const Ended output = run(kChecker, "", {"in", path, good.path()});
    EXPECT_EQ(output.output, first ? "0\nCannot open output file " + path + "\n" : "0\nWrogn output \n? ?   4 1\n");
    const Ended solution = run(kChecker, "", {"in", good.path(), path});
    EXPECT_EQ(solution.output,
              first ? "0\nCannot open solution file " + path + "\n" : "0\nWrogn output \n4 1   ? ?\n");
    EXPECT_EQ(output.status + solution.status, 0);
  }
}

TEST(CheckerProgram, OpensAndNamesFilesInAnyScript) {
  const std::string name = "-\xd0\xbe\xd1\x82\xd0\xb2\xd0\xb5\xd1\x82-\xe7\xad\x94\xe6\xa1\x88-\xf0\x9f\x98\x80";  // -ответ-答案-😀
  const TempFile output("4 1", name);
  const TempFile solution("4 1\r\n", name + "-solution");
  EXPECT_EQ(run(kChecker, "", {"", output.path(), solution.path()}).output, checker::kCorrect);
  const std::string missing = output.path() + "-missing";
  EXPECT_EQ(run(kChecker, "", {"", missing, solution.path()}).output, "0\nCannot open output file " + missing + "\n");
}

TEST(CheckerProgram, ScoresSurviveAnUnwritableReport) {
  const TempFile good("4 1");
  for (const Output output : {Output::kDevFull, Output::kClosed, Output::kNoReader}) {
    const Ended r = run(kChecker, "", {"", good.path(), good.path()}, output);
    EXPECT_EQ(r.signal, 0) << static_cast<int>(output);
    EXPECT_EQ(r.status, 0) << static_cast<int>(output);
  }
}

// A contestant's program that can replace its output file by a link to the
// solution file gets no score for it, by any name.
TEST(CheckerProgram, NeverTakesTheSolutionFileForTheOutput) {
  const TempFile solution("4 1\r\n");
  const std::string link = solution.path() + "-link";
  struct Case {
    const char* name;
    void (*make)(const std::string& target, const std::string& link);
  };
  const Case cases[] = {
      {"symbolic link", [](const std::string& t, const std::string& l) { std::filesystem::create_symlink(t, l); }},
      {"hard link", [](const std::string& t, const std::string& l) { std::filesystem::create_hard_link(t, l); }},
  };
  for (const Case& c : cases) {
    c.make(solution.path(), link);
    const Ended r = run(kChecker, "", {"", link, solution.path()});
    std::filesystem::remove(link);
    EXPECT_EQ(r.output, "0\nCannot open output file " + link + "\n") << c.name;
  }
  EXPECT_EQ(run(kChecker, "", {"", solution.path(), solution.path()}).output,
            "0\nCannot open output file " + solution.path() + "\n");
  // Two files with the same bytes are still two files.
  const TempFile copy("4 1\r\n");
  EXPECT_EQ(run(kChecker, "", {"", copy.path(), solution.path()}).output, checker::kCorrect);
  // And so are two files with one inode number on two devices.
  struct stat info {};
  ASSERT_EQ(::stat(solution.path().c_str(), &info), 0);
  const ServedFile twin({"4 1\r\n", false, info.st_ino});
  if (!twin.available()) GTEST_SKIP() << "no file system of the test's own: " << twin.whyNot();
  struct stat twinInfo {};
  ASSERT_EQ(::stat(twin.path().c_str(), &twinInfo), 0);
  ASSERT_EQ(twinInfo.st_ino, info.st_ino);
  EXPECT_EQ(run(kChecker, "", {"", twin.path(), solution.path()}).output, checker::kCorrect);
}

// A named pipe without a writer reads as empty and a terminal is no file
// to read, so neither can hold the checker; a pipe the judge feeds, named
// by /dev/stdin, is read to its numbers.
TEST(CheckerProgram, OpensWithoutWaiting) {
  if (kWindowsPrograms) GTEST_SKIP() << "POSIX named pipes and devices";
  const TempFile solution("4 1\r\n");
  const std::string fifo = solution.path() + "-fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Ended silent = run(kChecker, "", {"", fifo, solution.path()});
  EXPECT_EQ(silent.output, "0\nWrogn output \n? ?   4 1\n");
  // A writer that opened first and writes only once the checker waits for
  // it: the checker waits, and reads it whole.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  Child reading({kChecker, {"", fifo, solution.path()}});
  ASSERT_TRUE(waitsInRead(reading.pid(), fifo));
  ASSERT_EQ(::write(writer, "4 ", 2), 2);
  ASSERT_EQ(::write(writer, "1\n", 2), 2);
  ::close(writer);
  EXPECT_EQ(reading.wait().output, checker::kCorrect);
  ::unlink(fifo.c_str());
  EXPECT_EQ(run(kChecker, "", {"", "/dev/ptmx", solution.path()}).output, "0\nCannot open output file /dev/ptmx\n");
  EXPECT_EQ(run(kChecker, "", {"", "/dev/null", solution.path()}).output, "0\nCannot open output file /dev/null\n");

  int feed[2];
  ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);
  Child child({kChecker, {"", "/dev/stdin", solution.path()}, feed[0]});
  ::close(feed[0]);
  ASSERT_EQ(::write(feed[1], "4 1\n", 4), 4);
  ::close(feed[1]);
  const Ended fed = child.wait();
  EXPECT_EQ(fed.output, checker::kCorrect);
  EXPECT_EQ(fed.status, 0);
}

}  // namespace
}  // namespace e2e
