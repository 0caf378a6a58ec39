// The checker's front ends for other judges (ICPC packages, CMS, testlib,
// ejudge) as those judges run them: one table of verdicts, each case run
// through every front end, with the exit status and every message stream
// and file compared exactly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "checker/checker_cases.h"
#include "e2e/run_program.h"
#include "e2e/served_file.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

enum class Outcome { kAccepted, kWrongAnswer, kNoOutput, kJudgeError };

// A folder of its own for one case, removed with it.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "judge-front-end-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~Folder() { fs::remove_all(path_); }
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string path = (path_ / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::string path(const std::string& name = "") const { return name.empty() ? path_.string() : (path_ / name).string(); }

 private:
  fs::path path_;
};

struct Case {
  std::string name;
  std::string output;  // the path of the output file (the ICPC front end's standard input)
  std::string answer;  // the path of the answer file
  Outcome outcome;
  std::string message;  // the one line every front end gives
};

// How each judge calls its front end, and where it looks for the verdict:
// the exit status for each outcome, standard output and standard error.
struct Protocol {
  const char* judge;
  bool outputOnStandardInput;  // the team output is standard input, and a folder takes the message
  bool answerBeforeOutput;     // the command line names the answer file, then the output
  std::vector<std::size_t> wrongArgumentCounts;  // some that it answers with its usage
  int statuses[4];             // by Outcome
  std::string (*output)(Outcome);
  std::string (*errors)(Outcome, const std::string& line);  // line: the message with its line end
};

bool judged(Outcome o) { return o == Outcome::kAccepted || o == Outcome::kWrongAnswer; }

// The reason as CMS shows it to its admins: a line of printable ASCII.
std::string adminMessage(const std::string& line) {
  std::string out = "ADMIN_MESSAGE: ";
  for (const char c : line.substr(0, line.size() - 1)) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    out += c >= 0x20 && c < 0x7F ? std::string(1, c) : escaped;
  }
  return out + "\n";
}
std::string nothing(Outcome) { return ""; }

const Protocol kProtocols[] = {
    {"icpc", true, true, {0, 1, 2}, {42, 43, 1, 1}, nothing,
     [](Outcome o, const std::string& line) { return judged(o) ? "" : "checker-icpc: " + line; }},
    {"cms", false, true, {0, 1, 2}, {0, 0, 0, 1},
     [](Outcome o) -> std::string {
       return o == Outcome::kJudgeError ? "" : o == Outcome::kAccepted ? "1.0\n" : "0.0\n";
     },
     [](Outcome o, const std::string& line) {
       return o == Outcome::kJudgeError  ? "checker-cms: " + line
              : o == Outcome::kAccepted ? "translate:success\n" + adminMessage(line)
                                        : "translate:wrong\n" + adminMessage(line);
     }},
    {"testlib", false, false, {0, 2, 6}, {0, 1, 2, 3}, nothing, [](Outcome, const std::string& line) { return line; }},
    {"ejudge", false, false, {0, 2, 4}, {0, 5, 4, 6}, nothing, [](Outcome, const std::string& line) { return line; }},
};

// The front end's command line, for an output file, an answer file and a
// feedback folder; with outputOnStandardInput the output goes there instead.
std::vector<std::string> commandLine(const Protocol& p, const std::string& output, const std::string& answer,
                                     const std::string& feedback) {
  const std::string input = "/nonexistent/input";
  if (p.outputOnStandardInput) return {input, answer, feedback};
  if (p.answerBeforeOutput) return {input, answer, output};
  return {input, output, answer};
}

// Runs the judge's front end on the case and holds it to the protocol.
void expectJudged(const Protocol& p, const Case& c) {
  const std::string judge = p.judge;
  const Folder feedback;
  Launch launch{frontEnd(judge), commandLine(p, c.output, c.answer, feedback.path())};
  launch.captureErrors = true;
  int in = -1;
  if (p.outputOnStandardInput) {
    in = ::open(c.output.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0) << c.name;
    launch.stdinFd = in;
  }
  Child child(launch);
  if (in >= 0) ::close(in);
  const Ended r = child.wait();
  const std::string line = c.message + "\n";
  const auto where = judge + ": " + c.name;
  EXPECT_EQ(r.status, p.statuses[static_cast<int>(c.outcome)]) << where;
  EXPECT_EQ(r.output, p.output(c.outcome)) << where;
  EXPECT_EQ(r.errors, p.errors(c.outcome, line)) << where;
  if (p.outputOnStandardInput) {
    EXPECT_EQ(fileContents(feedback.path("judgemessage.txt")), line) << where;
  }
}

// The outcome a front end's line starts with.
Outcome outcomeOfLine(const std::string& line) {
  if (line.starts_with("correct:")) return Outcome::kAccepted;
  if (line.starts_with("wrong answer:")) return Outcome::kWrongAnswer;
  if (line.starts_with("no output:")) return Outcome::kNoOutput;
  return Outcome::kJudgeError;
}

// The checker's own cases, as every other judge renders them: a solution
// that holds no answer is the judge's fault there, never a wrong answer.
TEST(FrontEnds, JudgeTheCheckersCases) {
  for (const checker::JudgeCase& jc : checker::judgeCases()) {
    const Folder f;
    std::string message = jc.judged.explained;
    const std::string answer = f.file("answer", jc.solution);
    if (const auto at = message.find(checker::kAnswerName); at != std::string::npos) {
      message.replace(at, checker::kAnswerName.size(), answer);
    }
    const Case c{jc.name, f.file("output", jc.output), answer, outcomeOfLine(message), message};
    for (const Protocol& p : kProtocols) expectJudged(p, c);
  }
}

// Every hostile output of the checker's folders keeps its score everywhere.
TEST(FrontEnds, JudgeTheHostileOutputs) {
  const fs::path root = HOSTILE_OUTPUTS_DIR;
  const std::string answer = (root / "solution").string();
  for (const char* folder : {"never_10", "always_10"}) {
    const Outcome outcome = std::string(folder) == "always_10" ? Outcome::kAccepted : Outcome::kWrongAnswer;
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      const std::string output = entry.path().string();
      for (const Protocol& p : kProtocols) {
        const Folder feedback;
        Launch launch{frontEnd(p.judge), commandLine(p, output, answer, feedback.path() + "/")};
        launch.captureErrors = true;
        if (p.outputOnStandardInput) launch.stdinFd = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
        Child child(launch);
        if (launch.stdinFd >= 0) ::close(launch.stdinFd);
        const Ended r = child.wait();
        EXPECT_EQ(r.status, p.statuses[static_cast<int>(outcome)]) << p.judge << ": " << entry.path();
        EXPECT_EQ(r.output, p.output(outcome)) << p.judge << ": " << entry.path();
      }
    }
  }
}

// The references and files a judge can get wrong, and the outputs a
// contestant's program can make instead of an output.
TEST(FrontEnds, TellBrokenReferencesFromWrongAnswers) {
  const Folder f;
  const std::string good = f.file("good", "4 1");
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string missing = f.path("missing");
  const std::string directory = f.path();
  const std::string link = f.path("link-to-answer");
  ASSERT_EQ(::link(answer.c_str(), link.c_str()), 0);
  const std::string oddName = f.file("odd\nname\x1B[2J\xFF", "4 2");
  const std::string utf8Name = f.path("caf\xC3\xA9");
  // A name that Windows would take for its null device: read there as the
  // file it is, as on POSIX.
  const std::string deviceName = f.file("nul.out", "4 2");
  const auto q = [](const std::string& s) { return "\"" + s + "\""; };
  const std::string cannotOpen = " cannot be opened (it is missing, or not a regular file or a pipe)";
  const std::vector<Case> cases = {
      {"answer missing", good, missing, Outcome::kJudgeError, "judge error: the answer file " + q(missing) + cannotOpen},
      {"answer is a folder", good, directory, Outcome::kJudgeError,
       "judge error: the answer file " + q(directory) + cannotOpen},
      {"output is the answer file by another name", link, answer, Outcome::kWrongAnswer,
       "wrong answer: the output " + q(link) + " is the answer file itself"},
  };
  for (const Case& c : cases) {
    for (const Protocol& p : kProtocols) {
      // An output on standard input is the judge's, not a name a
      // contestant's program chose: a judge may give the answer file itself
      // there, to see it accepted.
      if (p.outputOnStandardInput && c.outcome == Outcome::kWrongAnswer) {
        expectJudged(p, {c.name, c.output, c.answer, Outcome::kAccepted,
                         "correct: the output begins with 4 and 1, as the answer does"});
        continue;
      }
      Case shown = c;
      if (p.outputOnStandardInput) {
        const std::string from = "\"" + c.output + "\"";
        if (const auto at = shown.message.find(from); at != std::string::npos) {
          shown.message.replace(at, from.size(), "\"standard input\"");
        }
      }
      expectJudged(p, shown);
    }
  }
  // The judges that name the output file.
  for (const Protocol& p : kProtocols) {
    if (p.outputOnStandardInput) continue;
    expectJudged(p, {"output named as a Windows device", deviceName, answer, Outcome::kWrongAnswer,
                     "wrong answer: the output begins with 4 and 2, the answer is 4 and 1"});
  }
  // Outputs that cannot be opened: no output to judge, for the judges that
  // name the output file; a name is shown with its control bytes escaped,
  // its UTF-8 as it is (but for CMS's admins, in printable ASCII).
  for (const std::string& output : {missing, directory, utf8Name, oddName + "-missing"}) {
    std::string shownName = output;
    if (output == oddName + "-missing") {
      // A Windows command line is UTF-16: a byte that is not UTF-8 arrives
      // as U+FFFD there, a character the message shows as it is.
      shownName = f.path() + "/odd\\x0Aname\\x1B[2J" + (kWindowsPrograms ? "\xEF\xBF\xBD" : "\\xFF") + "-missing";
    }
    for (const Protocol& p : kProtocols) {
      if (p.outputOnStandardInput) continue;
      expectJudged(p, {"output " + output, output, answer, Outcome::kNoOutput,
                       "no output: the output \"" + shownName + "\"" + cannotOpen});
    }
  }
}

// A read the system fails is the judge's machine failing, not the
// contestant's program: a judge error wherever it happens, named as a failed
// read. When both files are at fault the one found first is named: the
// output at its first read, else the answer file that holds no answer.
TEST(FrontEnds, CallAFailedReadAJudgeError) {
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string output = f.file("output", "4 1");
  const std::string broken = f.file("broken", "4");
  const std::string blanks(256 * 1024, ' ');  // one whole buffer, read before the failure
  const auto q = [](const std::string& s) { return "\"" + s + "\""; };
  for (const bool first : {true, false}) {
    const ServedFile failing({first ? "" : blanks});
    if (!failing.available()) GTEST_SKIP() << "no file system of the test's own: " << failing.whyNot();
    const std::string& path = failing.path();
    const std::string when = first ? " at the first read" : " after the first read";
    const std::string noAnswer = "judge error: the answer file " + q(broken) +
                                 " holds no answer: it begins with 4 and [no number], not two numbers";
    for (const Protocol& p : kProtocols) {
      const std::string shownOutput = p.outputOnStandardInput ? q("standard input") : q(path);
      const std::vector<Case> cases = {
          {"output" + when, path, answer, Outcome::kJudgeError,
           "judge error: the system failed to read the output " + shownOutput},
          {"answer" + when, output, path, Outcome::kJudgeError,
           "judge error: the system failed to read the answer file " + q(path)},
          {"output" + when + ", answer broken", path, broken, Outcome::kJudgeError,
           first ? "judge error: the system failed to read the output " + shownOutput : noAnswer},
      };
      for (const Case& c : cases) expectJudged(p, c);
    }
  }
}

TEST(FrontEnds, WantTheirJudgesArgumentCounts) {
  const Folder f;
  const std::string good = f.file("good", "4 1");
  for (const Protocol& p : kProtocols) {
    for (const std::size_t n : p.wrongArgumentCounts) {
      Launch launch{frontEnd(p.judge), std::vector<std::string>(n, good)};
      launch.captureErrors = true;
      Child child(launch);
      const Ended r = child.wait();
      EXPECT_EQ(r.status, p.statuses[static_cast<int>(Outcome::kJudgeError)]) << p.judge << " with " << n << " arguments";
      EXPECT_EQ(r.errors.rfind(std::string("checker-") + p.judge + ": usage: ", 0), 0u) << r.errors;
    }
  }
  // testlib's fifth argument is -appes or nothing: another one writes no
  // report, as XML or otherwise.
  for (const std::string fifth : {"-x", "-APPES", "appes", ""}) {
    Launch launch{frontEnd("testlib"), {"in", good, good, f.path("report"), fifth}};
    launch.captureErrors = true;
    Child child(launch);
    const Ended r = child.wait();
    EXPECT_EQ(r.status, 3) << fifth;
    EXPECT_EQ(r.errors.rfind("checker-testlib: usage: ", 0), 0u) << fifth << ": " << r.errors;
    EXPECT_FALSE(fs::exists(f.path("report"))) << fifth;
  }
}

// The arguments each judge adds around the files are taken and ignored.
TEST(FrontEnds, TakeTheArgumentsTheirJudgesAdd) {
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  struct Call {
    const char* judge;
    std::vector<std::string> args;  // "OUT": the output file; ICPC reads it on standard input
  };
  const Call calls[] = {
      {"icpc", {"in", answer, f.path(), "case_sensitive", "space_change_sensitive"}},
      {"cms", {"in", answer, "OUT", "batch"}},
      {"testlib", {"--testset", "tests", "--group", "g1", "in", "OUT", answer}},
      {"testlib", {"--group", "g1", "in", "OUT", answer, f.path("report")}},
  };
  for (const Call& call : calls) {
    const Protocol& p = *std::find_if(std::begin(kProtocols), std::end(kProtocols),
                                      [&](const Protocol& q) { return std::string(q.judge) == call.judge; });
    for (const auto& [bytes, outcome] : {std::pair{"4 1", Outcome::kAccepted}, {"4 2", Outcome::kWrongAnswer}}) {
      const std::string output = f.file("output", bytes);
      Launch launch{frontEnd(call.judge), call.args};
      std::replace(launch.args.begin(), launch.args.end(), std::string("OUT"), output);
      const int in = p.outputOnStandardInput ? ::open(output.c_str(), O_RDONLY | O_CLOEXEC) : -1;
      launch.stdinFd = in;
      launch.captureErrors = true;
      Child child(launch);
      if (in >= 0) ::close(in);
      const Ended r = child.wait();
      EXPECT_EQ(r.status, p.statuses[static_cast<int>(outcome)]) << call.judge << " " << bytes << ": " << r.errors;
    }
  }
}

// Whether the bytes are the UTF-8 of characters that XML allows: tab, LF,
// CR, U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 to U+10FFFF.
bool onlyXmlCharacters(const std::string& bytes) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (std::size_t k = 0; k < bytes.size();) {
    const unsigned char lead = at(k);
    const std::size_t size = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
    if (size == 0 || k + size > bytes.size()) return false;
    char32_t c = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t j = 1; j < size; ++j) {
      if (at(k + j) >> 6 != 2) return false;
      c = c << 6 | (at(k + j) & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // below: an overlong form
    if (c < kLeast[size]) return false;
    if (!(c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
          (c >= 0x10000 && c <= 0x10FFFF))) {
      return false;
    }
    k += size;
  }
  return true;
}

// testlib's -appes: the report file holds its XML result, the outcome by
// testlib's name and the message as XML text, well-formed whatever bytes
// the names hold.
TEST(FrontEnds, TestlibWritesItsXmlResultWithAppes) {
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string broken = f.file("broken", "x");
  // A Windows name holds no < > or ".
  const std::string named = f.file(kWindowsPrograms ? "a&.out" : "a<&>\".out", "4 2");
  struct Result {
    std::string output;
    std::string answer;
    const char* outcome;
    int status;
  };
  const Result cases[] = {
      {f.file("right", "4 1"), answer, "accepted", 0},
      {named, answer, "wrong-answer", 1},
      {f.path("missing"), answer, "presentation-error", 2},
      {named, broken, "fail", 3},
      // U+FFFE and U+FFFF, two characters that XML does not allow.
      {f.path("missing\xEF\xBF\xBE\xEF\xBF\xBF"), answer, "presentation-error", 2},
  };
  for (const Result& c : cases) {
    const auto judge = [&](std::vector<std::string> tail) {
      std::vector<std::string> args = {"in", c.output, c.answer, f.path("report")};
      args.insert(args.end(), tail.begin(), tail.end());
      Child child(Launch{frontEnd("testlib"), args});
      const int status = child.wait().status;
      return std::pair{status, fileContents(f.path("report"))};
    };
    const auto [plainStatus, plain] = judge({});
    const auto [status, xml] = judge({"-appes"});
    std::string text;
    for (const char ch : plain.substr(0, plain.size() - 1)) {
      text += ch == '&' ? "&amp;" : ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : ch == '"' ? "&quot;" : std::string(1, ch);
    }
    EXPECT_EQ(plainStatus, c.status) << c.outcome;
    EXPECT_EQ(status, c.status) << c.outcome;
    EXPECT_EQ(xml, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><result outcome = \"") + c.outcome +
                       "\">" + text + "</result>\n");
    EXPECT_TRUE(onlyXmlCharacters(xml)) << xml;
  }
}

// The ICPC front end: its feedback folder as judges pass it, and its team
// output on a pipe.
TEST(FrontEnds, IcpcWritesItsFeedbackWhereverTheJudgeSays) {
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string output = f.file("output", "4 1");
  const std::string correct = "correct: the output begins with 4 and 1, as the answer does\n";
  for (const std::string& feedback : {f.path(), f.path() + "/"}) {
    std::remove(f.path("judgemessage.txt").c_str());
    const int in = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
    Launch launch{frontEnd("icpc"), {"in", answer, feedback, "case_sensitive", "space_change_sensitive"}, in};
    Child child(launch);
    ::close(in);
    EXPECT_EQ(child.wait().status, 42) << feedback;
    EXPECT_EQ(fileContents(f.path("judgemessage.txt")), correct) << feedback;
  }
  // A folder that is not there, a file where the folder should be, no
  // folder at all (the message would go to the root), or a message file
  // that is a link (refused, not written through): no verdict reaches the
  // judge, so none is given.
  const std::string target = f.file("target", "the link's target\n");
  const std::string linked = f.path("linked");
  fs::create_directory(linked);
  fs::create_symlink(target, linked + "/judgemessage.txt");
  std::vector<std::string> refused = {f.path("missing/"), output, std::string()};
  // A named pipe at the message's name, with no reader: refused at once,
  // never waited on (the wait below would end the program and fail).
  const std::string piped = f.path("piped");
  fs::create_directory(piped);
  ASSERT_EQ(::mkfifo((piped + "/judgemessage.txt").c_str(), 0600), 0);
  // Wine opens what a Unix link points to even when asked for the link
  // itself, so the link is tried only on POSIX; a named pipe is POSIX's.
  if (!kWindowsPrograms) refused.insert(refused.end(), {linked, piped});
  for (const std::string& feedback : refused) {
    const int in = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
    Launch launch{frontEnd("icpc"), {"in", answer, feedback}, in};
    launch.captureErrors = true;
    Child child(launch);
    ::close(in);
    const Ended r = child.wait();
    EXPECT_EQ(r.status, 1) << feedback;
    const std::string why = feedback.empty() ? "feedback_dir is empty" : "cannot write ";
    EXPECT_EQ(r.errors.rfind("checker-icpc: " + why, 0), 0u) << r.errors;
  }
  EXPECT_EQ(fileContents(target), "the link's target\n");
  // A message that an older, longer one stood in place of is all there is.
  f.file("judgemessage.txt", std::string(1000, 'x'));
  {
    const int in = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
    Child child({frontEnd("icpc"), {"in", answer, f.path()}, in});
    ::close(in);
    EXPECT_EQ(child.wait().status, 42);
    EXPECT_EQ(fileContents(f.path("judgemessage.txt")), correct);
  }
  // Standard input that is no team output (a device, a terminal, no handle
  // at all) gives no verdict: the judge has not done its part.
  const Terminal terminal;
  const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  for (const int in : {devNull, terminal.programSide(), kClosedInput}) {
    Launch launch{frontEnd("icpc"), {"in", answer, f.path()}, in};
    launch.captureErrors = true;
    Child child(launch);
    const Ended r = child.wait();
    EXPECT_EQ(r.status, 1) << in;
    // Wine started with handle 0 closed gives the program a standard input
    // whose reads fail: still no verdict, but told as a failed read.
    if (kWindowsPrograms && in == kClosedInput) continue;
    EXPECT_EQ(r.errors, "checker-icpc: no output: the output \"standard input\" cannot be opened (it is missing, or "
                        "not a regular file or a pipe)\n")
        << in;
  }
  ::close(devNull);
  // The team output on a pipe, written after the validator has started.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  Launch launch{frontEnd("icpc"), {"in", answer, f.path() + "/"}, fds[0]};
  Child child(launch);
  ::close(fds[0]);
  const std::string team = std::string(100000, ' ') + "4\n2\n";
  ASSERT_EQ(::write(fds[1], team.data(), team.size()), static_cast<ssize_t>(team.size()));
  ::close(fds[1]);
  EXPECT_EQ(child.wait().status, 43);
  EXPECT_EQ(fileContents(f.path("judgemessage.txt")),
            "wrong answer: the output begins with 4 and 2, the answer is 4 and 1\n");
}

TEST(FrontEnds, TestlibWritesItsReportFileWhenNamed) {
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string output = f.file("output", "4 2");
  Launch launch{frontEnd("testlib"), {"in", output, answer, f.path("report")}};
  launch.captureErrors = true;
  Child child(launch);
  const Ended r = child.wait();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(fileContents(f.path("report")), "wrong answer: the output begins with 4 and 2, the answer is 4 and 1\n");
  // An older, longer report is replaced whole.
  f.file("report", std::string(1000, 'x'));
  Child again({frontEnd("testlib"), {"in", output, answer, f.path("report")}});
  EXPECT_EQ(again.wait().status, 1);
  EXPECT_EQ(fileContents(f.path("report")), "wrong answer: the output begins with 4 and 2, the answer is 4 and 1\n");
  // A report that cannot be written makes no verdict: no folder, a link at
  // the name (refused, not written through), or a named pipe with no reader
  // (refused at once, never waited on).
  const std::string target = f.file("target", "the link's target\n");
  fs::create_symlink(target, f.path("linked"));
  ASSERT_EQ(::mkfifo(f.path("piped").c_str(), 0600), 0);
  std::vector<std::string> refused = {f.path("missing/report")};
  if (!kWindowsPrograms) refused.insert(refused.end(), {f.path("linked"), f.path("piped")});  // as for checker-icpc
  for (const std::string& report : refused) {
    Launch unwritable{frontEnd("testlib"), {"in", output, answer, report}};
    unwritable.captureErrors = true;
    Child second(unwritable);
    EXPECT_EQ(second.wait().status, 3) << report;
  }
  EXPECT_EQ(fileContents(target), "the link's target\n");
}

// A report file that is the checker's own standard output or standard
// error, by any name that opens it, is written to that stream (a judge that
// takes standard output as the feedback names /dev/stdout); a name of
// anything else that is not a regular file of its own is refused. Windows
// has no names of a process's handles: there only the stream's file itself,
// by its name, is the stream.
TEST(FrontEnds, TestlibWritesAReportFileThatIsItsOwnStream) {
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string output = f.file("output", "4 2");
  const std::string line = "wrong answer: the output begins with 4 and 2, the answer is 4 and 1\n";
  const std::string held = "what the stream held\n";
  // Standard output's file, in the rows that have one, opened to append to
  // what it holds. A Windows program under Wine writes an inherited file
  // from its start whatever the Unix side's mode, so there it starts empty.
  const std::string keptHeld = kWindowsPrograms ? "" : held;
  const std::string kept = f.file("kept", keptHeld);
  const std::string other = f.file("other", held);
  fs::create_symlink(kept, f.path("to-kept"));
  fs::create_symlink("/dev/stdout", f.path("to-stdout"));
  fs::create_symlink(other, f.path("to-other"));
  enum class Into { kOutput, kErrors, kRefused };
  struct Row {
    std::string report;
    bool toFile;  // standard output is `kept`, opened to append; else a pipe
    Into into;
    bool posixOnly;
  };
  const Row rows[] = {
      {"/dev/stdout", false, Into::kOutput, true},
      {"/dev/fd/1", false, Into::kOutput, true},
      {"/proc/self/fd/1", false, Into::kOutput, true},
      {"/dev/stderr", false, Into::kErrors, true},
      {"/dev/fd/2", false, Into::kErrors, true},
      {"/proc/self/fd/2", false, Into::kErrors, true},
      {f.path("to-stdout"), false, Into::kOutput, true},
      {"/dev/stdout", true, Into::kOutput, true},
      {kept, true, Into::kOutput, false},
      {f.path("to-kept"), true, Into::kOutput, true},
      // Standard input (/dev/null) is neither stream; nor is another file.
      {"/dev/fd/0", false, Into::kRefused, true},
      {"/dev/fd/01", false, Into::kRefused, true},
      {f.path("to-other"), false, Into::kRefused, true},
      {f.path("to-other"), true, Into::kRefused, true},
  };
  for (const Row& row : rows) {
    if (row.posixOnly && kWindowsPrograms) continue;
    const std::string where = row.report + (row.toFile ? ", standard output a file" : "");
    f.file("kept", keptHeld);
    Launch launch{frontEnd("testlib"), {"in", output, answer, row.report}};
    launch.captureErrors = true;
    const int out = row.toFile ? ::open(kept.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    if (row.toFile) {
      ASSERT_GE(out, 0);
      launch.output = Output::kGiven;
      launch.stdoutFd = out;
    }
    Child child(launch);
    if (out >= 0) ::close(out);
    const Ended r = child.wait();
    EXPECT_EQ(r.status, row.into == Into::kRefused ? 3 : 1) << where;
    const std::string written = row.toFile ? fileContents(kept).substr(keptHeld.size()) : r.output;
    EXPECT_EQ(written, row.into == Into::kOutput ? line : "") << where;
    const std::string errors = row.into == Into::kErrors    ? line
                               : row.into == Into::kRefused ? "checker-testlib: cannot write the report; the verdict was: " + line
                                                            : "";
    EXPECT_EQ(r.errors, errors) << where;
    EXPECT_EQ(fileContents(other), held) << where;
  }
  // A stream whose handle is not open is no place for the report.
  if (!kWindowsPrograms) {
    Launch closed{frontEnd("testlib"), {"in", output, answer, "/dev/stdout"}, -1, Output::kClosed};
    closed.captureErrors = true;
    EXPECT_EQ(Child(closed).wait().status, 3);
  }
}

// A message that is lost when its file is closed (past a file-size limit,
// as on a full disk) gives no verdict; nor does a CMS outcome that cannot
// be written, or whose message cannot.
TEST(FrontEnds, GiveNoVerdictWhenTheMessageIsLost) {
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string output = f.file("output", "4 1");
  if (!kWindowsPrograms) {
    const int in = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
    Launch icpc{frontEnd("icpc"), {"in", answer, f.path()}, in};
    icpc.fileSizeLimit = 10;
    Child first(icpc);
    ::close(in);
    EXPECT_EQ(first.wait().status, 1);
    Launch testlib{frontEnd("testlib"), {"in", output, answer, f.path("report")}};
    testlib.fileSizeLimit = 10;
    Child second(testlib);
    EXPECT_EQ(second.wait().status, 3);
  }
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const char* judge : {"cms", "testlib", "ejudge"}) {
    Launch launch{frontEnd(judge), {"in", output, answer}};
    if (std::string(judge) == "cms") launch.args = {"in", answer, output};
    launch.stderrFd = full;
    Child child(launch);
    const Ended r = child.wait();
    EXPECT_EQ(r.status, std::string(judge) == "cms" ? 1 : std::string(judge) == "testlib" ? 3 : 6) << judge;
  }
  ::close(full);
  Launch cms{frontEnd("cms"), {"in", answer, output}};
  cms.output = Output::kDevFull;
  cms.captureErrors = true;
  Child child(cms);
  const Ended r = child.wait();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "checker-cms: cannot write the outcome: correct: the output begins with 4 and 1, as the answer "
                      "does\n");
}

// A new message file is made readable by all, as the umask allows: the
// judge may read it as another user than the one the front end ran as.
TEST(FrontEnds, MakeNewMessageFilesReadableByAll) {
  if (kWindowsPrograms) GTEST_SKIP() << "a file's mode is POSIX's";
  const Folder f;
  const std::string answer = f.file("answer", "4 1\r\n");
  const std::string output = f.file("output", "4 2");
  const mode_t before = ::umask(022);
  const int in = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
  Child icpc({frontEnd("icpc"), {"in", answer, f.path()}, in});
  ::close(in);
  EXPECT_EQ(icpc.wait().status, 43);
  Child testlib({frontEnd("testlib"), {"in", output, answer, f.path("report")}});
  EXPECT_EQ(testlib.wait().status, 1);
  ::umask(before);
  for (const std::string& made : {f.path("judgemessage.txt"), f.path("report")}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 07777, 0644u) << made;
  }
}

}  // namespace
}  // namespace e2e
