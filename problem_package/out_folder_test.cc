#include "problem_package/out_folder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "problem_package/scratch_folder_test.h"
#include "problem_package/sha256.h"
#include "problem_package/zip_writer.h"

namespace problem_package {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, as the current folder while it lasts.
class OutFolderTest : public ScratchFolderTest {
 protected:
  OutFolderTest() : ScratchFolderTest("out-folder-test") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directory("tests");
  }

  static void put(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Every entry under `folder` (and the folder itself when it is a file or a
  // link) as text: a file's bytes, a link's target, a FIFO's word.
  static std::map<std::string, std::string> tree(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    const auto one = [&](const fs::path& p, const std::string& key) {
      const fs::file_status s = fs::symlink_status(p);
      if (fs::is_symlink(s)) entries[key] = "link to " + fs::read_symlink(p).string();
      else if (fs::is_fifo(s)) entries[key] = "fifo";
      else if (fs::is_regular_file(s)) {
        std::ostringstream bytes;
        bytes << std::ifstream(p, std::ios::binary).rdbuf();
        entries[key] = bytes.str();
      }
    };
    const fs::file_status s = fs::symlink_status(folder);
    if (!fs::exists(s)) return entries;
    if (!fs::is_directory(s)) {
      one(folder, ".");
      return entries;
    }
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (!fs::is_directory(e.symlink_status())) one(e.path(), e.path().lexically_relative(folder).generic_string());
    }
    return entries;
  }

  // What the current folder holds, but the tests folder.
  static std::map<std::string, std::string> everything() {
    std::map<std::string, std::string> all = tree(".");
    for (auto it = all.begin(); it != all.end();) it = it->first.starts_with("tests/") ? all.erase(it) : ++it;
    return all;
  }

  static OutPlan plan(const std::string& version, bool zip = true) {
    OutPlan p;
    p.out = "OUT";
    p.files["problem.yaml"] = {"name: " + version + "\n"};
    p.files["data/secret/a.in"] = {"1\r\n1 2\r\n"};
    p.files["check/checker"] = {"#!/bin/sh\n", true};
    p.zip = zip;
    p.folders = {"tests"};
    return p;
  }

};

// The package's files and manifest, as a table of what a setter may have
// at OUT and OUT.zip, with what a run does there.
TEST_F(OutFolderTest, ReplacesOnlyWhatItWroteAsItWroteIt) {
  const struct {
    const char* name;
    std::function<void()> before;  // after a first package, "one", was written
    bool force;
    const char* refusal;  // a part of the reason, or null: written
  } cases[] = {
      {"untouched", [] {}, false, nullptr},
      {"a file edited", [] { put("OUT/problem.yaml", "name: mine\n"); }, false, "OUT/problem.yaml (changed since)"},
      {"a file added", [] { put("OUT/notes.txt", "mine"); }, false, "OUT/notes.txt (added since)"},
      {"a link added", [] { fs::create_symlink("/etc/passwd", "OUT/data/x"); }, false, "OUT/data/x (added since)"},
      {"an empty folder added", [] { fs::create_directory("OUT/data/mine"); }, false, "OUT/data/mine (added since)"},
      {"the zip replaced", [] { put("OUT.zip", "not a zip"); }, false, "OUT.zip (changed since)"},
      {"the zip a link", [] { fs::remove("OUT.zip"); fs::create_symlink("tests/keep", "OUT.zip"); }, false,
       "OUT.zip (changed since)"},
      {"the zip a FIFO", [] { fs::remove("OUT.zip"); ::mkfifo("OUT.zip", 0644); }, false, "OUT.zip (changed since)"},
      // The link is what is at OUT.zip: a copy of the zip it names is no
      // zip the tool wrote there.
      {"the zip a link to a copy of itself",
       [] {
         fs::rename("OUT.zip", "copy.zip");
         fs::create_symlink("copy.zip", "OUT.zip");
       },
       false, "OUT.zip (changed since)"},
      {"a package of the other format", [] {
         fs::remove_all("OUT");
         fs::remove("OUT.zip");
         writeOut(plan("one", false));
       }, false,
       "would replace a package of the other format:\n  OUT (a package of the other format, without a zip)\n"},
      {"the manifest gone", [] { fs::remove("OUT/.problem-package.sha256"); }, false, "not written by problem-package"},
      {"OUT a file", [] { fs::remove_all("OUT"); put("OUT", "mine"); }, false, "OUT (not a folder)"},
      {"OUT a link", [] { fs::remove_all("OUT"); fs::create_directory_symlink("elsewhere", "OUT"); }, false,
       "OUT (a link)"},
      {"forced over an edit", [] { put("OUT/problem.yaml", "name: mine\n"); }, true, nullptr},
      {"forced over a link at the zip", [] { fs::remove("OUT.zip"); fs::create_symlink("tests/keep", "OUT.zip"); },
       true, nullptr},
      {"forced over a FIFO at the zip", [] { fs::remove("OUT.zip"); ::mkfifo("OUT.zip", 0644); }, true, nullptr},
      {"forced over a file at OUT", [] { fs::remove_all("OUT"); put("OUT", "mine"); }, true, nullptr},
      {"forced over a folder at the zip", [] { fs::remove("OUT.zip"); put("OUT.zip/notes.txt", "mine"); }, true,
       nullptr},
      {"forced over a package of the other format", [] {
         fs::remove_all("OUT");
         fs::remove("OUT.zip");
         writeOut(plan("one", false));
       }, true,
       nullptr},
  };
  fs::create_directory("elsewhere");
  for (const auto& c : cases) {
    fs::remove_all("OUT");
    fs::remove_all("OUT.zip");
    fs::remove_all("copy.zip");
    put("tests/keep", "the setter's");
    ASSERT_EQ(writeOut(plan("one")), std::nullopt) << c.name;
    c.before();
    const auto before = everything();
    OutPlan second = plan("two");
    second.force = c.force;
    const std::optional<std::string> refused = writeOut(second);
    if (c.refusal) {
      ASSERT_TRUE(refused) << c.name;
      EXPECT_NE(refused->find(c.refusal), std::string::npos) << c.name << ": " << *refused;
      EXPECT_EQ(everything(), before) << c.name;
    } else {
      EXPECT_EQ(refused, std::nullopt) << c.name;
      EXPECT_EQ(tree("OUT")["problem.yaml"], "name: two\n") << c.name;
      EXPECT_NE(tree("OUT.zip")["."].find("name: two\n"), std::string::npos) << c.name;
      EXPECT_EQ(tree("tests")["keep"], "the setter's") << c.name;  // nothing through a link
      for (const auto& e : fs::directory_iterator(".")) {
        EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << c.name << ": " << e.path();
      }
    }
  }
}

// Where OUT may never be, --force or not, and where it may: neither OUT
// nor OUT.zip is or holds an input or the current folder, and OUT lies
// inside no input folder. The inputs here: the tests folder, a second one
// named pkg.zip, a statement s.zip, a checker in bin, a sample through a
// link.
TEST_F(OutFolderTest, TakesOnlyAFolderOfItsOwn) {
  put("tests/keep", "the setter's");
  put("tests/sub/keep", "the setter's");
  put("pkg.zip/t.in", "the setter's");
  put("s.zip", "the statement");
  put("bin/checker-cms", "the checker");
  put("samples/one.txt", "the sample");
  fs::create_directory_symlink("tests", "tests-link");
  fs::create_symlink("samples/one.txt", "sample.txt");
  fs::create_symlink("loop", "loop");
  fs::create_directory("work");
  fs::create_directory("w.zip");
  const struct {
    const char* out;
    const char* refusal;
    const char* from = ".";  // the current folder
  } cases[] = {
      {".", "names no folder of its own"},
      {"..", "names no folder of its own"},
      {"tests", "tests is or holds tests, which the package is made from"},
      {"tests/", "tests is or holds tests, which the package is made from"},
      {"/", "names no folder of its own"},
      {"work/..", "names no folder of its own"},
      {root_.c_str(), "is or holds the current folder"},
      {"tests/out", "tests/out lies inside tests, which the package is made from"},
      {"tests/sub/out", "tests/sub/out lies inside tests, which the package is made from"},
      {"tests-link/out", "tests-link/out lies inside tests, which the package is made from"},
      {"pkg", "pkg.zip is or holds pkg.zip, which the package is made from"},
      {"s", "s.zip is or holds s.zip, which the package is made from"},
      {"../w", "../w.zip is or holds the current folder", "w.zip"},
      {"bin", "bin is or holds bin/checker-cms, which the package is made from"},
      {"samples", "samples is or holds sample.txt, which the package is made from"},  // the file the link names
      {"missing/OUT", "the folder missing does not exist (make it first)"},
      {"loop/OUT", "cannot open the folder loop: Too many levels of symbolic links"},
      // Folders of tests yet to be made: OUT neither takes their place nor
      // holds them.
      {"made", "made is where the folder made is to be made, which the package is made from"},
      {"z", "z.zip is where the folder z.zip is to be made, which the package is made from"},
      {"work", "work is or holds work/made, which the package is made from"},
      {"mine", "not written by problem-package"},  // a folder with something in it
      {"empty", nullptr},
      {"OUT/", nullptr},  // a trailing slash: OUT and OUT.zip
      {"work/OUT", nullptr},
  };
  put("mine/problem.yaml", "name: mine\n");
  fs::create_directory("empty");
  for (const auto& c : cases) {
    OutPlan p = plan("one");
    p.out = c.out;
    p.inputs = {"s.zip", "bin/checker-cms", "sample.txt"};
    p.folders = {"tests", "pkg.zip", "made", "z.zip", "work/made"};
    fs::current_path(root_ / c.from);
    const auto before = everything();
    const std::optional<std::string> asked = checkOut(p);
    const std::optional<std::string> refused = writeOut(p);
    if (c.refusal) {
      ASSERT_TRUE(refused) << c.out;
      EXPECT_NE(refused->find(c.refusal), std::string::npos) << c.out << ": " << *refused;
      EXPECT_EQ(asked, refused) << c.out;
      EXPECT_EQ(everything(), before) << c.out;
      p.force = true;
      if (std::string_view(c.out) != "mine") {
        EXPECT_TRUE(writeOut(p)) << c.out << " with --force";
        EXPECT_EQ(everything(), before) << c.out << " with --force";
      }
    } else {
      EXPECT_EQ(asked, std::nullopt) << c.out;
      EXPECT_EQ(refused, std::nullopt) << c.out;
      const fs::path out = outPath(c.out);
      EXPECT_EQ(tree(out)["check/checker"], "#!/bin/sh\n") << c.out;
      EXPECT_NE(tree(out.string() + ".zip")["."].find("name: one\n"), std::string::npos) << c.out;
    }
    fs::current_path(root_);
  }
  // Nothing is left beside OUT but OUT and OUT.zip.
  for (const auto& e : fs::directory_iterator(".")) {
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path();
  }
}

// From a current folder whose path is longer than a path may be, the
// folders are still told apart: none of them is resolved by its path.
TEST_F(OutFolderTest, TellsFoldersApartBelowAPathTooLongToResolve) {
  const std::string level(200, 'd');
  // Out of the deep folders one by one at the end: no path to them is
  // short enough for remove_all.
  struct Climb {
    const std::string& level;
    std::size_t depth = 0;
    ~Climb() {
      for (; depth > 0; --depth) {
        fs::current_path("..");
        fs::remove_all(level);
      }
    }
  } deep{level};
  for (; deep.depth * (level.size() + 1) <= PATH_MAX; ++deep.depth) {
    fs::create_directory(level);
    fs::current_path(level);
  }
  put("tests/keep", "the setter's");
  std::error_code tooLong;
  ASSERT_TRUE(fs::weakly_canonical(fs::absolute("tests"), tooLong).empty());
  ASSERT_TRUE(tooLong) << "the path is short enough to resolve";
  const struct {
    const char* out;
    const char* refusal;
  } cases[] = {
      {"tests", "tests is or holds tests, which the package is made from"},
      {"tests/out", "tests/out lies inside tests, which the package is made from"},
      {"../dddd", nullptr},
  };
  for (const auto& c : cases) {
    OutPlan p = plan("one");
    p.out = c.out;
    p.force = true;
    const std::optional<std::string> refused = writeOut(p);
    if (c.refusal) {
      ASSERT_TRUE(refused) << c.out;
      EXPECT_EQ(*refused, c.refusal) << c.out;
    } else {
      EXPECT_EQ(refused, std::nullopt) << c.out;
    }
    EXPECT_EQ(tree("tests")["keep"], "the setter's") << c.out;
  }
  // The folder above the current one holds it.
  OutPlan up = plan("one");
  up.out = "../" + level;
  up.force = true;
  EXPECT_EQ(writeOut(up), "../" + level + " is or holds the current folder");
  for (const char* made : {"tests", "../dddd", "../dddd.zip"}) fs::remove_all(made);
}

// Through mounts, in a mount namespace of a child's own: a bind mount of
// the tests folder is the tests folder, and nothing mounted inside OUT is
// ever removed, whether it is there when the run looks (refused, --force
// or not) or mounted while the run writes (the old package is removed
// around it). The child writes what it saw, one line a case.
TEST_F(OutFolderTest, NeverReplacesOrRemovesAcrossAMount) {
  put("tests/keep", "the setter's");
  put("elsewhere/keep", "another file system's");
  fs::create_directory("view");
  ASSERT_EQ(writeOut(plan("one")), std::nullopt);
  // Without root, a user namespace too, in which the user is root.
  const std::string uidMap = "0 " + std::to_string(::getuid()) + " 1";
  const std::string gidMap = "0 " + std::to_string(::getgid()) + " 1";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto write = [](const char* path, const std::string& text) { return !!(std::ofstream(path) << text); };
    const bool own = ::geteuid() == 0 ? ::unshare(CLONE_NEWNS) == 0
                                      : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
                                            write("/proc/self/setgroups", "deny") &&
                                            write("/proc/self/uid_map", uidMap) && write("/proc/self/gid_map", gidMap);
    // Nothing mounted here reaches the test's namespace.
    if (!own || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tests", "view", nullptr, MS_BIND, nullptr) != 0) {
      ::_exit(77);
    }
    std::ofstream report("report");
    const auto run = [&](const char* what, const char* out, bool force, const std::function<void()>& step = {}) {
      OutPlan p = plan("two");
      p.out = out;
      p.force = force;
      report << what << ": " << writeOut(p, step).value_or("written") << "\n";
    };
    run("the mount", "view", true);
    run("inside the mount", "view/out", true);
    fs::create_directory("OUT/data/mnt");
    ::mount("elsewhere", "OUT/data/mnt", nullptr, MS_BIND, nullptr);
    run("a mount inside", "OUT", false);
    run("a mount inside, forced", "OUT", true);
    ::umount("OUT/data/mnt");
    fs::remove("OUT/data/mnt");
    bool mounted = false;
    run("mounted while written", "OUT", false, [&] {
      if (!mounted) ::mount("elsewhere", "OUT/data", nullptr, MS_BIND, nullptr);
      mounted = true;
    });
    report.close();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace of its own here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tree("report")["."],
            "the mount: view is or holds tests, which the package is made from\n"
            "inside the mount: view/out lies inside tests, which the package is made from\n"
            "a mount inside: it would remove what lies on another mount:\n"
            "  OUT/data/mnt (another file system, or a folder mounted there)\n"
            "(unmount it, or move it away: --force never replaces it)\n"
            "a mount inside, forced: it would remove what lies on another mount:\n"
            "  OUT/data/mnt (another file system, or a folder mounted there)\n"
            "(unmount it, or move it away: --force never replaces it)\n"
            "mounted while written: written\n");
  EXPECT_EQ(tree("tests")["keep"], "the setter's");
  EXPECT_EQ(tree("elsewhere")["keep"], "another file system's");
  EXPECT_EQ(tree("OUT")["problem.yaml"], "name: two\n");
}

// OUT keeps the setgid bit of the folder it is in (and so its group), as
// every folder made there does.
TEST_F(OutFolderTest, KeepsTheSetgidBitOfTheFolderItIsIn) {
  fs::create_directory("shared");
  ASSERT_EQ(::chmod("shared", 02775), 0);
  OutPlan p = plan("one");
  p.out = "shared/OUT";
  ASSERT_EQ(writeOut(p), std::nullopt);
  struct stat st;
  ASSERT_EQ(::stat("shared/OUT", &st), 0);
  EXPECT_TRUE(st.st_mode & S_ISGID);
  ASSERT_EQ(::stat("shared/OUT/data/secret", &st), 0);
  EXPECT_TRUE(st.st_mode & S_ISGID);
}

// Whatever OUT's name holds (a newline, a backslash), its manifest names
// OUT.zip on one line as sha256sum writes it, and a later run takes the
// package as its own.
TEST_F(OutFolderTest, TakesItsOwnPackageBackWhateverItsName) {
  for (const char* name : {"a\nb", "back\\slash", "two\\n\nlines"}) {
    OutPlan p = plan("one");
    p.out = name;
    ASSERT_EQ(writeOut(p), std::nullopt) << name;
    p.files["problem.yaml"] = {"name: two\n"};
    EXPECT_EQ(writeOut(p), std::nullopt) << name;
    const std::string check = "cd '" + std::string(name) + "' && sha256sum --quiet --strict --check .problem-package.sha256";
    EXPECT_EQ(std::system(check.c_str()), 0) << name;
  }
}

// The files take the umask, as every file a program makes; the checker is
// executable; the manifest is sha256sum's.
TEST_F(OutFolderTest, WritesWithTheUmaskAndAManifestSha256sumChecks) {
  const mode_t old = ::umask(027);
  const std::optional<std::string> refused = writeOut(plan("one"));
  ::umask(old);
  ASSERT_EQ(refused, std::nullopt);
  const auto mode = [](const char* p) { return fs::status(p).permissions() & fs::perms::all; };
  EXPECT_EQ(mode("OUT"), fs::perms(0750));
  EXPECT_EQ(mode("OUT/data/secret"), fs::perms(0750));
  EXPECT_EQ(mode("OUT/data/secret/a.in"), fs::perms(0640));
  EXPECT_EQ(mode("OUT/check/checker"), fs::perms(0750));
  EXPECT_EQ(mode("OUT.zip"), fs::perms(0640));
  EXPECT_EQ(std::system("cd OUT && sha256sum --quiet --check .problem-package.sha256"), 0);
}

// A package of the other format is replaced only with --force, named:
// the ICPC package with its zip, the CMS task folder without one. The new
// one without a zip then drops the old package's zip, which would describe
// no package now, but never a zip the tool did not write.
TEST_F(OutFolderTest, ReplacesAPackageOfTheOtherFormatOnlyWithForce) {
  ASSERT_EQ(writeOut(plan("one")), std::nullopt);
  const auto before = everything();
  EXPECT_EQ(writeOut(plan("two", false)),
            "it would replace a package of the other format:\n"
            "  OUT (a package of the other format, with OUT.zip)\n"
            "  OUT.zip (the zip of that package)\n"
            "(move them away, or give --force to replace them)");
  EXPECT_EQ(everything(), before);
  OutPlan forced = plan("two", false);
  forced.force = true;
  ASSERT_EQ(writeOut(forced), std::nullopt);
  EXPECT_FALSE(fs::exists(fs::symlink_status("OUT.zip")));
  EXPECT_EQ(tree("OUT")["problem.yaml"], "name: two\n");

  put("OUT.zip", "mine");
  ASSERT_EQ(writeOut(forced), std::nullopt);
  EXPECT_EQ(tree("OUT.zip")["."], "mine");
}

// Two formats without a zip are told apart by the file each one's packages
// hold: a CMS task is not replaced by a DMOJ folder unasked.
TEST_F(OutFolderTest, TellsFormatsWithoutAZipApartByTheirOwnFile) {
  OutPlan task = plan("one", false);
  task.files = {{"task.yaml", {"name: one\n"}}};
  task.formatFile = "task.yaml";
  ASSERT_EQ(writeOut(task), std::nullopt);
  ASSERT_EQ(writeOut(task), std::nullopt) << "its own format is replaced";
  const auto before = everything();
  OutPlan folder = plan("two", false);
  folder.files = {{"init.yml", {"binary_data: true\n"}}};
  folder.formatFile = "init.yml";
  EXPECT_EQ(writeOut(folder),
            "it would replace a package of the other format:\n"
            "  OUT (a package of the other format, without a zip)\n"
            "(move them away, or give --force to replace them)");
  EXPECT_EQ(checkOut(folder), writeOut(folder));
  EXPECT_EQ(everything(), before);
  folder.force = true;
  ASSERT_EQ(writeOut(folder), std::nullopt);
  EXPECT_EQ(tree("OUT")["init.yml"], "binary_data: true\n");
}

// A run stopped at any of its writes, killed or by an exception (memory
// running out), leaves the old package and its zip byte for byte, or the
// new folder whole; what it leaves beside them is under names of its own,
// readable by others only once whole; and the next run settles it all and
// writes, leaving nothing else. A run stopped between putting the folder
// and the zip in place leaves the new zip for the next run to put there.
TEST_F(OutFolderTest, ARunStoppedAtAnyWriteLeavesAWholePackage) {
  ASSERT_EQ(writeOut(plan("one")), std::nullopt);
  const auto oldFolder = tree("OUT");
  const auto oldZip = tree("OUT.zip");
  ASSERT_EQ(writeOut(plan("two")), std::nullopt);
  const auto newFolder = tree("OUT");
  const auto newZip = tree("OUT.zip");
  const mode_t mask = ::umask(022);
  for (const bool kill : {true, false}) {
    bool reachedTheEnd = false;
    bool stoppedBetweenFolderAndZip = false;
    for (int stopAt = 1; !reachedTheEnd; ++stopAt) {
      ASSERT_LT(stopAt, 100);
      const std::string at = std::string(kill ? "killed" : "an exception") + " at write " + std::to_string(stopAt);
      fs::remove_all("OUT");
      fs::remove_all("OUT.zip");
      ASSERT_EQ(writeOut(plan("one")), std::nullopt);
      const auto before = everything();
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int steps = 0;
        try {
          writeOut(plan("two"), [&] {
            if (++steps < stopAt) return;
            if (kill) ::_exit(9);
            throw std::bad_alloc();
          });
        } catch (const std::bad_alloc&) {
          ::_exit(8);
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      reachedTheEnd = WEXITSTATUS(status) == 0;
      const auto folder = tree("OUT");
      const auto zip = tree("OUT.zip");
      EXPECT_TRUE(folder == oldFolder || folder == newFolder) << at;
      EXPECT_TRUE(zip == oldZip || zip == newZip) << at;
      stoppedBetweenFolderAndZip |= folder == newFolder && zip == oldZip;
      if (folder == oldFolder) {
        EXPECT_EQ(zip, oldZip) << at;
        // An exception before the package is in place leaves nothing.
        if (!kill) {
          EXPECT_EQ(everything(), before) << at;
        }
      }
      for (const auto& e : fs::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        const auto held = tree(name);
        const bool whole = held == oldFolder || held == newFolder || held == oldZip || held == newZip;
        EXPECT_TRUE(name == "OUT" || name == "OUT.zip" || name == "tests" || name.starts_with("OUT.new-") ||
                    name.starts_with("OUT.zip.new-"))
            << at << ": " << name;
        const fs::perms others = fs::perms::group_all | fs::perms::others_all;
        EXPECT_TRUE(whole || name == "tests" || (fs::symlink_status(name).permissions() & others) == fs::perms::none)
            << at << ": " << name << " is not whole, but others may read it";
      }
      std::vector<std::string> told;
      OutPlan next = plan("two");
      next.tell = [&](const std::string& what) { told.push_back(what); };
      EXPECT_EQ(writeOut(next), std::nullopt) << at;
      EXPECT_EQ(tree("OUT"), newFolder) << at;
      EXPECT_EQ(tree("OUT.zip"), newZip) << at;
      std::set<std::string> left;
      for (const auto& e : fs::directory_iterator(".")) left.insert(e.path().filename().string());
      EXPECT_EQ(left, (std::set<std::string>{"OUT", "OUT.zip", "tests"})) << at;
      for (const std::string& t : told) {
        EXPECT_TRUE(t.starts_with("removed OUT.") || t.starts_with("put in place OUT.zip")) << at << ": " << t;
      }
    }
    EXPECT_TRUE(stoppedBetweenFolderAndZip) << (kill ? "killed" : "an exception");
  }
  ::umask(mask);
}

// A setter's file added to OUT, a file of it or its zip changed, while a
// run writes (after OUT was checked, at any write) is never lost: the run
// writes its package and keeps the old package's folder, or its zip, with
// what was added or changed, and names it.
TEST_F(OutFolderTest, WhatASetterChangesWhileItWritesIsKept) {
  const struct {
    const char* name;
    const char* path;  // in the current folder
    const char* bytes;
  } changes[] = {
      {"a file added", "OUT/notes.txt", "my notes"},
      {"a file edited", "OUT/problem.yaml", "name: mine\n"},
      {"the zip replaced", "OUT.zip", "my zip"},
  };
  for (const auto& change : changes) {
    bool reachedTheEnd = false;
    for (int at = 1; !reachedTheEnd; ++at) {
      ASSERT_LT(at, 100);
      for (const auto& e : fs::directory_iterator(".")) {
        if (e.path().filename() != "tests") fs::remove_all(e.path());
      }
      ASSERT_EQ(writeOut(plan("one")), std::nullopt);
      std::string told;
      OutPlan second = plan("two");
      second.tell = [&](const std::string& what) { told += what + "\n"; };
      int steps = 0;
      const std::optional<std::string> refused = writeOut(second, [&] {
        if (++steps == at) put(change.path, change.bytes);
      });
      reachedTheEnd = steps < at;
      if (reachedTheEnd) break;
      const std::string where = std::string(change.name) + " at write " + std::to_string(at);
      EXPECT_EQ(refused, std::nullopt) << where;
      std::string holder;  // the file holding the setter's bytes
      for (const auto& [path, bytes] : everything()) {
        if (bytes == change.bytes) holder = path;
      }
      ASSERT_FALSE(holder.empty()) << where << ": lost";
      // Kept elsewhere than where the setter put it: named.
      if (holder != change.path) {
        EXPECT_NE(told.find("  " + holder + " ("), std::string::npos) << where << ": " << told;
      }
    }
  }
}

// What stopped runs leave beside OUT is settled by the next run: the old
// package put back where a run stopped with it aside, a half-written one
// removed, an old one holding a setter's file kept and named; a name that
// is not one of the tool's is left alone.
TEST_F(OutFolderTest, SettlesWhatStoppedRunsLeft) {
  const struct {
    const char* name;
    std::function<void()> left;   // after a package, "one", was written
    const char* told;             // the whole of what the next run tells
    std::set<std::string> after;  // what the current folder holds then, but OUT, OUT.zip, tests
  } cases[] = {
      {"the old package aside", [] { fs::rename("OUT", "OUT.new-Ab12Cd.old"); },
       "put back OUT, which a stopped run had left at OUT.new-Ab12Cd.old\n", {}},
      {"a half-written package",
       [] {
         put("OUT.new-Ab12Cd/problem.yaml", "name: t");
         fs::permissions("OUT.new-Ab12Cd", fs::perms::owner_all);
       },
       "removed OUT.new-Ab12Cd, left by a stopped run\n", {}},
      {"a half-written zip", [] { put("OUT.zip.new-Ab12Cd", "PK"); },
       "removed OUT.zip.new-Ab12Cd, left by a stopped run\n", {}},
      {"an old package as written", [] { fs::copy("OUT", "OUT.new-Ab12Cd", fs::copy_options::recursive); },
       "removed OUT.new-Ab12Cd, left by a stopped run\n", {}},
      {"an old package with a file added",
       [] {
         fs::copy("OUT", "OUT.new-Ab12Cd", fs::copy_options::recursive);
         put("OUT.new-Ab12Cd/notes.txt", "mine");
       },
       "kept OUT.new-Ab12Cd, left by a stopped run, since it holds what problem-package did not write:\n"
       "  OUT.new-Ab12Cd/notes.txt (added since)\n",
       {"OUT.new-Ab12Cd"}},
      {"names that are not the tool's",
       [] {
         put("OUT.new-mine", "mine");
         put("OUT.new-Ab12Cd.txt", "mine");
         put("OUT.zip.new-Ab12Cd.old", "mine");
       },
       "", {"OUT.new-mine", "OUT.new-Ab12Cd.txt", "OUT.zip.new-Ab12Cd.old"}},
  };
  for (const auto& c : cases) {
    for (const auto& e : fs::directory_iterator(".")) {
      if (e.path().filename() != "tests") fs::remove_all(e.path());
    }
    ASSERT_EQ(writeOut(plan("one")), std::nullopt) << c.name;
    c.left();
    std::string told;
    OutPlan next = plan("two");
    next.tell = [&](const std::string& what) { told += what + "\n"; };
    EXPECT_EQ(writeOut(next), std::nullopt) << c.name;
    EXPECT_EQ(told, c.told) << c.name;
    EXPECT_EQ(tree("OUT")["problem.yaml"], "name: two\n") << c.name;
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(".")) left.insert(e.path().filename().string());
    std::set<std::string> wanted = c.after;
    wanted.insert({"OUT", "OUT.zip", "tests"});
    EXPECT_EQ(left, wanted) << c.name;
  }
}

// Two runs at once on one OUT: the second waits until the first has ended,
// so that OUT ends as one whole package with its own zip. The first stops
// with its folder in place and its zip not yet, until the second is seen
// waiting for the lock; a second run that writes then (under no lock, or
// one the two could share) fails the test every time.
TEST_F(OutFolderTest, TwoRunsAtOnceLeaveOneWholePackage) {
  if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks here to see a run wait for the lock";
  int paused[2], resume[2], entered[2];
  ASSERT_EQ(::pipe(paused), 0);
  ASSERT_EQ(::pipe(resume), 0);
  ASSERT_EQ(::pipe(entered), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    bool waited = false;
    const auto refused = writeOut(plan("one"), [&] {
      if (waited || tree("OUT")["problem.yaml"] != "name: one\n") return;
      waited = true;
      char byte = 'p';
      if (::write(paused[1], &byte, 1) != 1 || ::read(resume[0], &byte, 1) != 1) ::_exit(3);
    });
    ::_exit(refused || !waited ? 1 : 0);
  }
  char byte;
  ASSERT_EQ(::read(paused[0], &byte, 1), 1);
  const pid_t second = ::fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    bool told = false;
    const auto refused = writeOut(plan("two"), [&] {
      if (!told && ::write(entered[1], "e", 1) == 1) told = true;
    });
    ::_exit(refused ? 1 : 0);
  }
  // Waits until the second run either waits for the lock or writes.
  const auto waitsForTheLock = [&] {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      std::istringstream fields(line);
      std::string number, arrow, kind, advisory, mode;
      pid_t pid = 0;
      if (fields >> number >> arrow >> kind >> advisory >> mode >> pid && arrow == "->" && kind == "FLOCK" &&
          pid == second) {
        return true;
      }
    }
    return false;
  };
  bool wroteAtOnce = false;
  while (!waitsForTheLock()) {
    pollfd wrote{entered[0], POLLIN, 0};
    if (::poll(&wrote, 1, 10) == 1) {
      wroteAtOnce = true;
      break;
    }
  }
  EXPECT_FALSE(wroteAtOnce) << "the second run wrote while the first one held OUT";
  ASSERT_EQ(::write(resume[1], "r", 1), 1);
  for (const pid_t child : {first, second}) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int fd : {paused[0], paused[1], resume[0], resume[1], entered[0], entered[1]}) ::close(fd);
  EXPECT_EQ(tree("OUT")["problem.yaml"], "name: two\n");
  EXPECT_NE(tree("OUT.zip")["."].find("name: two\n"), std::string::npos);
  EXPECT_EQ(std::system("cd OUT && sha256sum --quiet --check .problem-package.sha256"), 0);
}

// A package past what a zip holds is refused before anything is read or
// written: 65 535 files cost no more than a map of empty ones.
TEST_F(OutFolderTest, RefusesAZipPastItsLimitsBeforeAnyWrite) {
  ASSERT_EQ(writeOut(plan("one")), std::nullopt);
  const auto before = everything();
  OutPlan tooMany = plan("two");
  for (int i = 0; tooMany.files.size() < 65535; ++i) tooMany.files["data/secret/" + std::to_string(i) + ".in"] = {};
  bool wrote = false;
  EXPECT_EQ(writeOut(tooMany, [&] { wrote = true; }),
            "cannot write OUT.zip: 65535 files are more than a zip holds (65534)");
  EXPECT_FALSE(wrote);
  EXPECT_EQ(everything(), before);
}

// A setter's file is read again when written, held to the CRC-32 it had
// when checked: one changed since, even to bytes as many, is refused. The
// manifest lists the SHA-256 it was checked with.
TEST_F(OutFolderTest, RefusesASetterFileChangedSinceItWasChecked) {
  const struct {
    const char* name;
    const char* now;  // the test's bytes when the package is written; checked as "1 2\r\n"
    const char* refusal;
  } cases[] = {
      {"as checked", "1 2\r\n", nullptr},
      {"changed, as long", "2 1\r\n", "tests/a.in: it changed while the package was made"},
      {"grown", "1 2\r\n3 4\r\n", "tests/a.in: it changed while the package was made"},
      {"cut short", "1 2\r", "tests/a.in: it changed while the package was made"},
  };
  for (const auto& c : cases) {
    fs::remove_all("OUT");
    fs::remove_all("OUT.zip");
    put("tests/a.in", c.now);
    OutPlan p = plan("one");
    p.files["data/secret/a.in"] = PackageFile::readFrom("tests/a.in", sha256Hex("1 2\r\n"), crc32Of("1 2\r\n"));
    const auto before = everything();
    const std::optional<std::string> refused = writeOut(p);
    if (c.refusal) {
      EXPECT_EQ(refused, c.refusal) << c.name;
      EXPECT_EQ(everything(), before) << c.name;
    } else {
      EXPECT_EQ(refused, std::nullopt) << c.name;
      EXPECT_EQ(tree("OUT")["data/secret/a.in"], c.now) << c.name;
      EXPECT_NE(tree("OUT")[kManifestName].find(sha256Hex("1 2\r\n") + "  data/secret/a.in\n"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace problem_package
