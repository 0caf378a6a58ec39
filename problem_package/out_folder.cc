#include "problem_package/out_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "format_text/shown_text.h"
#include "problem_package/setter_files.h"
#include "problem_package/sha256.h"
#include "problem_package/zip_writer.h"

namespace problem_package {
namespace fs = std::filesystem;
namespace {

std::string shown(const fs::path& p) { return format_text::shownText(p.string()); }

std::string systemError() { return std::strerror(errno); }

// Reads a regular file, without following a link, into `take` piece by
// piece; false when it is no regular file, holds more than `most` bytes, or
// cannot be read.
bool readRegular(const fs::path& path, const std::function<void(std::string_view)>& take,
                 off_t most = std::numeric_limits<off_t>::max()) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= most;
  char buffer[1 << 16];
  for (ssize_t n; read && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read = false;
    else take({buffer, static_cast<std::size_t>(n)});
  }
  ::close(fd);
  return read;
}

// The SHA-256 of a regular file, as readRegular reads it.
std::optional<std::string> hashOfFile(const fs::path& path) {
  Sha256 hash;
  if (!readRegular(path, [&](std::string_view piece) { hash.add(piece); })) return std::nullopt;
  return hash.hex();
}

// A small file's bytes, as readRegular reads them.
std::optional<std::string> smallFile(const fs::path& path) {
  std::string bytes;
  if (!readRegular(path, [&](std::string_view piece) { bytes += piece; }, 1 << 24)) return std::nullopt;
  return bytes;
}

bool present(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The manifest: "HASH  PATH" lines, PATH relative to OUT. A path with a
// newline or a backslash is written as sha256sum writes it: the line starts
// with a backslash, and the path has them as \n and \\.
std::string manifestLine(const std::string& hash, const std::string& path) {
  if (path.find_first_of("\n\\") == std::string::npos) return hash + "  " + path + "\n";
  std::string escaped;
  for (const char c : path) escaped += c == '\n' ? "\\n" : c == '\\' ? "\\\\" : std::string(1, c);
  return "\\" + hash + "  " + escaped + "\n";
}

std::map<std::string, std::string> parseManifest(const std::string& text) {
  std::map<std::string, std::string> hashes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const bool escaped = line.starts_with('\\');
    if (escaped) line.erase(0, 1);
    if (line.size() <= 66 || line[64] != ' ' || line[65] != ' ') continue;
    std::string path;
    bool whole = true;
    for (std::size_t i = 66; i < line.size(); ++i) {
      if (!escaped || line[i] != '\\') {
        path += line[i];
      } else if (i + 1 < line.size() && (line[i + 1] == 'n' || line[i + 1] == '\\')) {
        path += line[++i] == 'n' ? '\n' : '\\';
      } else {
        whole = false;
      }
    }
    if (whole) hashes[path] = line.substr(0, 64);
  }
  return hashes;
}

// The mount a file lies on, a link not followed: its device, and the
// kernel's mount id where it gives one (a bind mount of a folder of the same
// file system has the device of the folder it shows).
struct MountId {
  unsigned major = 0;
  unsigned minor = 0;
  std::uint64_t id = 0;
  bool operator==(const MountId&) const = default;
};

// The mount, and with `type` its file type; nothing when it cannot be told.
std::optional<MountId> mountOf(int dirFd, const char* path, int flags = AT_SYMLINK_NOFOLLOW, mode_t* type = nullptr) {
  struct statx sx;
  if (::statx(dirFd, path, flags | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_MNT_ID, &sx) != 0) return std::nullopt;
  if (type) *type = sx.stx_mode & S_IFMT;
  return MountId{sx.stx_dev_major, sx.stx_dev_minor, (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0};
}

// Removes `name` in the folder `dirFd` and everything under it that lies on
// `mount`: a file system mounted inside (another one, or a bind mount of a
// folder elsewhere) is left as it is, with the folders above it. A link is
// removed, never followed.
void removeOnMount(int dirFd, const char* name, const MountId& mount) {
  mode_t type = 0;
  if (mountOf(dirFd, name, AT_SYMLINK_NOFOLLOW, &type) != mount) return;
  if (!S_ISDIR(type)) {
    ::unlinkat(dirFd, name, 0);
    return;
  }
  const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // The folder opened is the one looked at, not one mounted there since.
  if (mountOf(fd, "", AT_EMPTY_PATH) != mount) {
    ::close(fd);
    return;
  }
  DIR* folder = ::fdopendir(fd);
  if (!folder) {
    ::close(fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  }
  for (const std::string& inner : names) removeOnMount(::dirfd(folder), inner.c_str(), mount);
  ::closedir(folder);
  ::unlinkat(dirFd, name, AT_REMOVEDIR);
}

// Removes `path` and everything under it on its own mount (see removeOnMount).
void removeTree(const fs::path& path) {
  if (const std::optional<MountId> mount = mountOf(AT_FDCWD, path.c_str())) removeOnMount(AT_FDCWD, path.c_str(), *mount);
}

// What a new package at OUT would replace: the paths in OUT (and OUT.zip)
// that the tool did not write as they are, each with why, and those it may
// never replace, --force or not.
struct OldPackage {
  std::vector<std::string> strangers;  // replaced only with --force
  std::vector<std::string> mounted;    // another mount inside OUT, or at OUT.zip: never replaced
  std::vector<std::string> otherFormat;  // a package of the other format: replaced only with --force
  bool zipIsItsOwn = false;            // OUT.zip is the old package's own, as it wrote it
};

// OUT and OUT.zip as they stand in the folder open as `parentFd`,
// `withZip` whether the new package has one, `formatFile` the file its
// format's packages hold (see OutPlan; empty: not looked for);
// `hashing` false (with --force) looks only for what is never replaced.
OldPackage examine(const fs::path& out, const fs::path& zip, int parentFd, bool withZip, const std::string& formatFile,
                   bool hashing) {
  OldPackage old;
  std::vector<std::string>& found = old.strangers;
  const std::string zipEntry = "../" + zip.filename().string();
  // Everything in OUT, and OUT and OUT.zip, lie on the mount of the folder
  // they are in, or are never replaced.
  const std::optional<MountId> mount = mountOf(parentFd, "", AT_EMPTY_PATH);
  const auto elsewhere = [&](const fs::path& p) {
    if (mountOf(AT_FDCWD, p.c_str()) == mount) return false;
    old.mounted.push_back(shown(p) + " (another file system, or a folder mounted there)");
    return true;
  };
  if (present(zip)) elsewhere(zip);
  struct stat st;
  if (::lstat(out.c_str(), &st) != 0) {
    if (present(zip)) found.push_back(shown(zip) + " (not written with a package at " + shown(out) + ")");
    return old;
  }
  if (elsewhere(out)) return old;
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
    found.push_back(shown(out) + (S_ISLNK(st.st_mode) ? " (a link)" : " (not a folder)"));
    return old;
  }
  const std::optional<std::string> manifest = smallFile(out / kManifestName);
  std::error_code error;
  std::map<std::string, std::string> hashes;
  if (manifest) hashes = parseManifest(*manifest);
  // The folders the package's files lie in: any other folder in OUT was
  // added since.
  std::set<std::string> folders;
  for (const auto& [path, hash] : hashes) {
    if (path.starts_with("../")) continue;
    for (fs::path f = fs::path(path).parent_path(); !f.empty(); f = f.parent_path()) folders.insert(f.generic_string());
  }
  bool empty = true;
  for (fs::recursive_directory_iterator it(out, error), end; !error && it != end; it.increment(error)) {
    empty = false;
    const fs::path path = it->path();
    if (elsewhere(path)) {
      it.disable_recursion_pending();
      continue;
    }
    if (!hashing || !manifest) continue;
    const std::string relative = path.lexically_relative(out).generic_string();
    const fs::file_status status = it->symlink_status();
    if (relative == kManifestName) continue;
    if (fs::is_directory(status)) {
      if (!folders.contains(relative)) found.push_back(shown(path) + " (added since)");
      continue;
    }
    const auto listed = hashes.find(relative);
    if (listed == hashes.end()) {
      found.push_back(shown(path) + " (added since)");
    } else if (!fs::is_regular_file(status) || hashOfFile(path) != listed->second) {
      found.push_back(shown(path) + " (changed since)");
    }
  }
  if (error) found.push_back(shown(out) + " (cannot be read: " + error.message() + ")");
  if (!manifest) {
    if (!empty || error) {
      found.push_back(shown(out) + " (it holds no " + kManifestName + ": not written by problem-package)");
    }
    if (present(zip)) found.push_back(shown(zip) + " (not written with a package at " + shown(out) + ")");
    return old;
  }
  const auto listed = hashes.find(zipEntry);
  const bool hadZip = listed != hashes.end();
  old.zipIsItsOwn = hadZip && present(zip) && hashOfFile(zip) == listed->second;
  // A package of the other format: the one has a zip, the other none, or
  // it lacks the file this format's packages hold.
  if (hadZip != withZip || (!formatFile.empty() && !hashes.contains(formatFile))) {
    old.otherFormat.push_back(shown(out) + (hadZip ? " (a package of the other format, with " + shown(zip) + ")"
                                         : " (a package of the other format, without a zip)"));
  }
  if (present(zip)) {
    if (!hadZip) {
      found.push_back(shown(zip) + " (not written with this package)");
    } else if (!old.zipIsItsOwn) {
      found.push_back(shown(zip) + " (changed since)");
    } else if (!withZip) {
      old.otherFormat.push_back(shown(zip) + " (the zip of that package)");
    }
  }
  return old;
}

// A file by what it is, not by a name: its device and inode.
struct FileId {
  dev_t device;
  ino_t inode;
  auto operator<=>(const FileId&) const = default;
};

FileId idOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// Calls `visit` on the folder open as `fd` and on each folder above it up to
// the root, each found through "..", so that no path is built: no link, no
// mount and no length limits what is found. False, with errno set, when a
// step up cannot be taken.
bool eachFolderUp(int fd, const std::function<void(const FileId&)>& visit) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  int here = -1;
  for (;;) {
    visit(idOf(st));
    const int up = ::openat(here < 0 ? fd : here, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat upStat;
    const bool stepped = up >= 0 && ::fstat(up, &upStat) == 0;
    const int savedErrno = errno;
    if (here >= 0) ::close(here);
    here = up;
    if (!stepped) {
      if (here >= 0) ::close(here);
      errno = savedErrno;
      return false;
    }
    if (idOf(upStat) == idOf(st)) break;
    st = upStat;
  }
  ::close(here);
  return true;
}

// What OUT and OUT.zip may not be, each with the words that name it: an
// input, the file a link there names, and every folder above each.
using Guarded = std::map<FileId, std::string>;

// Adds `path` (`name` in a message) to `guarded` by its words; with
// `folders` set, an input folder to those OUT may not lie inside too. The
// reason when that cannot be done: a comparison that cannot be made refuses.
// An input that is not there is nothing to lose (it is refused when it is
// read).
std::optional<std::string> guard(const fs::path& path, const std::string& name, const std::string& words,
                                 Guarded& guarded, Guarded* folders) {
  const auto cannot = [&] { return "cannot tell where " + name + " lies: " + systemError(); };
  const auto upFrom = [&](const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool walked = eachFolderUp(fd, [&](const FileId& id) { guarded.emplace(id, words); });
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return walked;
  };
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::nullopt : std::optional(cannot());
  guarded.emplace(idOf(st), words);
  struct stat target;
  if (::stat(path.c_str(), &target) != 0) return errno == ENOENT ? std::nullopt : std::optional(cannot());
  if (S_ISDIR(target.st_mode)) {
    if (folders) folders->emplace(idOf(target), words);
    return upFrom(path) ? std::nullopt : std::optional(cannot());
  }
  guarded.emplace(idOf(target), words);
  if (!upFrom(path.parent_path())) return cannot();
  if (S_ISLNK(st.st_mode) && S_ISREG(target.st_mode)) {
    // The file the link names, in its own folder (a pipe given as
    // /dev/fd/N lies in none).
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return cannot();
    const fs::path resolved = real;
    std::free(real);
    if (!upFrom(resolved.parent_path())) return cannot();
  }
  return std::nullopt;
}

// Why OUT may not be where it is, found from the folder it is to be
// written in (open as `parentFd`): OUT or OUT.zip is or holds an input or
// the current folder, or OUT lies inside an input folder.
std::optional<std::string> misplaced(const OutPlan& plan, const fs::path& out, const fs::path& zip, int parentFd) {
  Guarded guarded;
  Guarded folders;
  std::map<std::pair<FileId, std::string>, std::string> toBeMade;  // by the folder above and the name
  const std::string current = "the current folder";
  if (const std::optional<std::string> why = guard(".", current, current, guarded, nullptr)) return why;
  for (const auto* paths : {&plan.folders, &plan.inputs}) {
    for (const fs::path& input : *paths) {
      const std::string words = shown(input) + ", which the package is made from";
      Guarded* inside = paths == &plan.folders ? &folders : nullptr;
      // A setter's folder not there yet (one made before the package):
      // OUT may not hold the folder above it, nor take its name there.
      struct stat st;
      const fs::path named = outPath(input.lexically_normal());
      if (inside && ::lstat(named.c_str(), &st) != 0 && errno == ENOENT) {
        const fs::path above = named.parent_path().empty() ? fs::path(".") : named.parent_path();
        struct stat aboveStat;
        if (::stat(above.c_str(), &aboveStat) != 0) continue;  // nowhere to make it: refused when it is made
        toBeMade.emplace(std::pair(idOf(aboveStat), named.filename().string()),
                         "where the folder " + shown(input) + " is to be made, which the package is made from");
        if (const std::optional<std::string> why = guard(above, shown(input), words, guarded, nullptr)) return why;
        continue;
      }
      if (const std::optional<std::string> why = guard(input, shown(input), words, guarded, inside)) return why;
    }
  }
  struct stat parentStat;
  if (::fstat(parentFd, &parentStat) != 0) return "cannot tell where " + shown(out) + " lies: " + systemError();
  for (const fs::path& place : {out, zip}) {
    struct stat st;
    if (::fstatat(parentFd, place.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return "cannot tell what " + shown(place) + " is: " + systemError();
      const auto made = toBeMade.find(std::pair(idOf(parentStat), place.filename().string()));
      if (made != toBeMade.end()) return shown(place) + " is " + made->second;
      continue;
    }
    const auto found = guarded.find(idOf(st));
    if (found != guarded.end()) return shown(place) + " is or holds " + found->second;
  }
  std::string inside;
  const bool walked = eachFolderUp(parentFd, [&](const FileId& id) {
    const auto found = folders.find(id);
    if (found != folders.end() && inside.empty()) inside = found->second;
  });
  if (!walked) return "cannot tell where " + shown(out) + " lies: " + systemError();
  if (!inside.empty()) return shown(out) + " lies inside " + inside;
  return std::nullopt;
}

// The reason to keep the old package, listing what it would replace;
// nothing when it may be replaced.
std::optional<std::string> refusalFor(const OldPackage& old, bool force) {
  const auto list = [](std::string why, const std::vector<std::string>& found, const char* advice) {
    for (const std::string& f : found) why += "\n  " + f;
    return why + "\n" + advice;
  };
  if (!old.mounted.empty()) {
    return list("it would remove what lies on another mount:", old.mounted,
                "(unmount it, or move it away: --force never replaces it)");
  }
  if (force || (old.strangers.empty() && old.otherFormat.empty())) return std::nullopt;
  std::vector<std::string> found = old.strangers;
  found.insert(found.end(), old.otherFormat.begin(), old.otherFormat.end());
  return list(old.strangers.empty() ? "it would replace a package of the other format:"
                                    : "it would replace what problem-package did not write, as it is:",
              found, "(move them away, or give --force to replace them)");
}

// Puts `fresh` at `place` in one step; what was at `place` is then at
// `fresh` (a file replaced in one rename where the two cannot be
// exchanged is gone). False with errno set.
bool putInPlace(const fs::path& fresh, const fs::path& place) {
  struct stat st;
  if (::lstat(place.c_str(), &st) != 0) return ::rename(fresh.c_str(), place.c_str()) == 0;
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, place.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat freshStat;
  const bool freshIsFolder = ::lstat(fresh.c_str(), &freshStat) == 0 && S_ISDIR(freshStat.st_mode);
  if (!S_ISDIR(st.st_mode) && !freshIsFolder) return ::rename(fresh.c_str(), place.c_str()) == 0;
  // A file system that cannot exchange: the old one steps aside first, so
  // that for a moment there is nothing at `place`; a run stopped then finds
  // it aside and puts it back (settleLeftovers).
  const fs::path aside = fresh.string() + ".old";
  if (::rename(place.c_str(), aside.c_str()) != 0) return false;
  if (::rename(fresh.c_str(), place.c_str()) != 0) {
    const int savedErrno = errno;
    ::rename(aside.c_str(), place.c_str());
    errno = savedErrno;
    return false;
  }
  ::rename(aside.c_str(), fresh.c_str());
  return true;
}

// The path of a name beside OUT, in OUT's own terms (no "./" where OUT has
// no folder before it).
fs::path beside(const fs::path& out, const std::string& name) {
  return out.has_parent_path() ? out.parent_path() / name : fs::path(name);
}

// What a run writes beside OUT under names of its own: NAME.new-XXXXXX (the
// new package, then the old one), NAME.new-XXXXXX.old (the old one aside,
// where folders cannot be exchanged), NAME.zip.new-XXXXXX (the new zip, then
// the old one). The kind of leftover a name is, or none.
enum class Leftover { kNone, kFolder, kAside, kZip };

Leftover leftoverKind(const std::string& entry, const std::string& name) {
  const auto tail = [&](const std::string& prefix, std::string_view& rest) {
    if (!entry.starts_with(prefix)) return false;
    rest = std::string_view(entry).substr(prefix.size());
    return true;
  };
  const auto random = [](std::string_view six) {
    const auto letter = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
    return six.size() == 6 && std::all_of(six.begin(), six.end(), letter);
  };
  std::string_view rest;
  if (tail(name + ".zip.new-", rest)) return random(rest) ? Leftover::kZip : Leftover::kNone;
  if (!tail(name + ".new-", rest)) return Leftover::kNone;
  if (random(rest)) return Leftover::kFolder;
  return rest.ends_with(".old") && random(rest.substr(0, rest.size() - 4)) ? Leftover::kAside : Leftover::kNone;
}

// The hash OUT's manifest holds for the zip beside it, if any.
std::optional<std::string> listedZipHash(const fs::path& out, const fs::path& zip) {
  const std::optional<std::string> manifest = smallFile(out / kManifestName);
  if (!manifest) return std::nullopt;
  const std::map<std::string, std::string> hashes = parseManifest(*manifest);
  const auto listed = hashes.find("../" + zip.filename().string());
  if (listed == hashes.end()) return std::nullopt;
  return listed->second;
}

// An old package that has stepped aside for a new one, and its zip (if it
// had one, now at `oldZip`): each goes when it is still what the tool
// wrote, so that nothing a setter added or changed while this run wrote (it
// was checked before) is lost: that is kept where it is, and named.
// `checkFolder` and `checkZip` false (with --force) drop them as they are.
// `parentFd` is the folder they are in, open.
void dropOld(int parentFd, const fs::path& old, const std::optional<fs::path>& oldZip, const fs::path& zip,
             bool checkFolder, bool checkZip, const std::function<void(const std::string&)>& tell) {
  std::vector<std::string> found;
  bool zipChanged = false;
  if (checkFolder && present(old)) found = examine(old, fs::path(), parentFd, false, "", true).strangers;
  if (checkZip && oldZip && present(*oldZip) && hashOfFile(*oldZip) != listedZipHash(old, zip)) {
    zipChanged = true;
    found.push_back(shown(*oldZip) + " (the zip it had, changed since)");
  }
  if (found.size() == (zipChanged ? 1u : 0u)) removeTree(old);
  if (oldZip && !zipChanged) removeTree(*oldZip);
  if (!found.empty() && tell) {
    std::string kept = "kept what the package it replaced holds that problem-package did not write:";
    for (const std::string& f : found) kept += "\n  " + f;
    tell(kept);
  }
}

// What runs stopped before their end (a kill, a power cut) left beside OUT,
// settled before this run writes, with each step told: an old package
// aside while OUT is missing is put back; a zip written for the package at
// OUT is put in place when OUT.zip is not that zip; every other leftover
// goes, but an old package holding what the tool did not write, which is
// kept. Runs hold the lock while they write here, so none of these is
// another run's work in progress.
void settleLeftovers(int parentFd, const fs::path& parent, const fs::path& out, const fs::path& zip,
                     const std::function<void(const std::string&)>& tell) {
  const std::string name = out.filename().string();
  std::vector<std::pair<fs::path, Leftover>> found;
  std::error_code error;
  for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
    const Leftover kind = leftoverKind(it->path().filename().string(), name);
    if (kind != Leftover::kNone) found.emplace_back(beside(out, it->path().filename().string()), kind);
  }
  std::sort(found.begin(), found.end());
  const auto say = [&](const std::string& what) {
    if (tell) tell(what);
  };
  for (const auto& [path, kind] : found) {
    if (kind == Leftover::kAside && !present(out) && ::rename(path.c_str(), out.c_str()) == 0) {
      say("put back " + shown(out) + ", which a stopped run had left at " + shown(path));
    }
  }
  const std::optional<std::string> wanted = listedZipHash(out, zip);
  if (wanted && hashOfFile(zip) != wanted) {
    for (const auto& [path, kind] : found) {
      if (kind == Leftover::kZip && hashOfFile(path) == wanted && putInPlace(path, zip)) {
        say("put in place " + shown(zip) + ", which a stopped run had written for " + shown(out));
        break;
      }
    }
  }
  for (const auto& [path, kind] : found) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    // A zip, or a folder still as mkdtemp made it (0700, no manifest yet),
    // holds only what a run wrote; any other folder is checked against its
    // manifest.
    const bool folder = S_ISDIR(st.st_mode);
    const bool ours = folder ? (st.st_mode & 07777) == 0700 && !present(path / kManifestName) : kind == Leftover::kZip;
    const std::vector<std::string> strange =
        ours ? std::vector<std::string>{} : examine(path, fs::path(), parentFd, false, "", true).strangers;
    if (!strange.empty()) {
      std::string kept =
          "kept " + shown(path) + ", left by a stopped run, since it holds what problem-package did not write:";
      for (const std::string& f : strange) kept += "\n  " + f;
      say(kept);
      continue;
    }
    removeTree(path);
    say("removed " + shown(path) + ", left by a stopped run");
  }
}

// The names a run writes its new package under: whatever is still under
// them when the run ends before its package is in place, by any way out (a
// refusal, an exception), goes.
class Scratch {
 public:
  Scratch() { owned_.reserve(2); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    for (const fs::path& p : owned_) removeTree(p);
  }
  void own(fs::path path) { owned_.push_back(std::move(path)); }
  // Once the package is in place, what is under them is the old package,
  // which dropOld, or a later run, settles.
  void release() { owned_.clear(); }

 private:
  std::vector<fs::path> owned_;
};

// The folder OUT is to be written in, open and locked, so that one run at a
// time writes beside OUT and a run that looks sees no half-written package;
// what stopped runs left there settled (a run that looks takes the lock a
// writer takes, since it may move them); and everything that keeps the
// package from OUT. The folder stays open in *fd unless a reason is given.
std::optional<std::string> takePlace(const OutPlan& plan, int* fd, OldPackage* old) {
  const fs::path out = outPath(plan.out);
  const fs::path zip = out.string() + ".zip";
  const std::string name = out.filename().string();
  if (name.empty() || name == "." || name == "..") return shown(plan.out) + " names no folder of its own";
  const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
  *fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (*fd < 0) {
    if (errno == ENOENT) return "the folder " + shown(parent) + " does not exist (make it first)";
    return "cannot open the folder " + shown(parent) + ": " + systemError();
  }
  while (::flock(*fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::optional<std::string> why = misplaced(plan, out, zip, *fd);
  if (!why) {
    settleLeftovers(*fd, parent, out, zip, plan.tell);
    *old = examine(out, zip, *fd, plan.zip, plan.formatFile, !plan.force);
    why = refusalFor(*old, plan.force);
  }
  if (why) {
    ::close(*fd);
    *fd = -1;
  }
  return why;
}

// A file's bytes: given, held, or read again from the setter's file into
// *readBack; nothing when they cannot be read, with the reason in *why.
std::optional<std::string_view> contentOf(const PackageFile& file, std::optional<std::string>* readBack,
                                          std::string* why) {
  if (file.from.empty()) return file.inMemory();
  *readBack = readAgain(file.from, file.crc32, why);
  if (!*readBack) return std::nullopt;
  return **readBack;
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Writes a new file, never through a link; false with errno set.
bool writeNew(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool createFile(const fs::path& path, std::string_view bytes, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool written = writeNew(fd, bytes);
  const int savedErrno = errno;
  if (::close(fd) != 0 || !written) {
    if (!written) errno = savedErrno;
    return false;
  }
  return true;
}

}  // namespace

fs::path outPath(const fs::path& given) {
  std::string text = given.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::optional<std::string> checkOut(const OutPlan& plan) {
  int fd = -1;
  OldPackage old;
  const std::optional<std::string> why = takePlace(plan, &fd, &old);
  if (fd >= 0) ::close(fd);
  return why;
}

std::optional<std::string> writeOut(const OutPlan& plan, const std::function<void()>& step) {
  const fs::path out = outPath(plan.out);
  const fs::path zip = out.string() + ".zip";
  const std::string name = out.filename().string();
  if (plan.zip) {
    // A zip's limits, from the sizes alone: a package past them is refused
    // before anything is read or written.
    std::vector<std::pair<std::string, std::uint64_t>> sizes;
    for (const auto& [path, file] : plan.files) {
      struct stat st;
      const bool sized = !file.from.empty() && ::stat(file.from.c_str(), &st) == 0;
      sizes.emplace_back(path, sized         ? static_cast<std::uint64_t>(st.st_size)
                               : file.held ? file.held->size()
                                           : file.bytes.size());
    }
    if (const std::optional<std::string> beyond = zipBeyondLimits(sizes)) {
      return "cannot write " + shown(zip) + ": " + *beyond;
    }
  }
  // One run at a time writes beside OUT: a second waits, then finds the
  // first one's package in place.
  int lock = -1;
  OldPackage old;
  if (const std::optional<std::string> why = takePlace(plan, &lock, &old)) return why;
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }
  } unlock{lock};
  std::error_code error;

  const mode_t mask = currentUmask();
  const auto call = [&] {
    if (step) step();
  };
  // The new package, under a name of its own beside OUT; only this process
  // writes in it (mkdtemp makes it 0700 until it is whole), and until it is
  // in place, whatever way the run ends, it goes.
  Scratch scratch;
  std::string pattern = beside(out, name + ".new-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return "cannot make a folder beside " + shown(out) + ": " + systemError();
  const fs::path fresh = pattern;
  scratch.own(fresh);
  // The zip, when there is one, beside it: entry by entry into its file as
  // each file is written, the whole hashed on its way for the manifest;
  // readable by its owner alone (mkstemp's 0600) until it is whole.
  std::optional<fs::path> freshZip;
  int zipFd = -1;
  if (plan.zip) {
    call();
    std::string zipPattern = beside(out, name + ".zip.new-XXXXXX").string();
    zipFd = ::mkstemp(zipPattern.data());
    if (zipFd < 0) return "cannot write " + shown(zip) + ": " + systemError();
    freshZip = zipPattern;
    scratch.own(*freshZip);
  }
  struct CloseZip {
    int& fd;
    ~CloseZip() {
      if (fd >= 0) ::close(fd);
    }
  } closeZip{zipFd};
  Sha256 zipHash;
  ZipWriter zipWriter([&](std::string_view bytes) {
    zipHash.add(bytes);
    return writeNew(zipFd, bytes);
  });
  const auto zipFailed = [&] { return "cannot write " + shown(zip) + ": " + systemError(); };

  std::string manifest;
  std::string why;
  for (const auto& [path, file] : plan.files) {
    call();
    // Each file is read once here, a setter's file held to what was checked.
    std::optional<std::string> readBack;
    const std::optional<std::string_view> bytes = contentOf(file, &readBack, &why);
    if (!bytes) return shown(file.from) + ": " + why;
    const fs::path target = fresh / path;
    fs::create_directories(target.parent_path(), error);
    if (error || !createFile(target, *bytes, file.executable ? 0777 : 0666)) {
      return "cannot write " + shown(out / path) + ": " + (error ? error.message() : systemError());
    }
    // A test's hashes were taken when it was checked (and a file read again
    // was just held to its CRC-32): the zip and the manifest take them.
    const bool hashed = !file.sha256.empty();
    const std::optional<std::uint32_t> crc = hashed ? std::optional(file.crc32) : std::nullopt;
    if (plan.zip && !zipWriter.add(path, *bytes, file.executable, crc)) return zipFailed();
    manifest += manifestLine(hashed ? file.sha256 : sha256Hex(*bytes), path);
  }
  if (plan.zip) {
    const bool written = zipWriter.finish() && ::fchmod(zipFd, 0666 & ~mask) == 0;
    const int savedErrno = errno;
    const int closed = ::close(zipFd);
    zipFd = -1;
    if (closed != 0 || !written) {
      if (!written) errno = savedErrno;
      return zipFailed();
    }
    manifest += manifestLine(zipHash.hex(), "../" + zip.filename().string());
  }
  call();
  // The folder keeps the setgid bit it took from the folder it is in, so
  // that the package keeps that folder's group, as every file made there.
  struct stat freshStat;
  if (!createFile(fresh / kManifestName, manifest, 0666) || ::stat(fresh.c_str(), &freshStat) != 0 ||
      ::chmod(fresh.c_str(), (0777 & ~mask) | (freshStat.st_mode & S_ISGID)) != 0) {
    return "cannot write " + shown(out / kManifestName) + ": " + systemError();
  }

  // The package takes OUT's place, then at once the zip OUT.zip's: each old
  // one is then under the new one's name. A run stopped between the two
  // leaves the new zip for the next run to put in place (settleLeftovers).
  const bool hadZip = present(zip);
  call();
  if (!putInPlace(fresh, out)) return "cannot put the package at " + shown(out) + ": " + systemError();
  scratch.release();
  const bool check = !plan.force;
  if (freshZip) {
    call();
    if (!putInPlace(*freshZip, zip)) {
      const std::string reason = systemError();
      ::unlink(freshZip->c_str());
      dropOld(lock, fresh, std::nullopt, zip, check, check, plan.tell);
      return "wrote " + shown(out) + ", but cannot put " + shown(zip) + " in place: " + reason;
    }
  }
  // The old package goes only now that the new one is whole in both places.
  call();
  if (freshZip) {
    dropOld(lock, fresh, hadZip ? freshZip : std::nullopt, zip, check, check, plan.tell);
  } else {
    // The zip of the package this one replaces, as it wrote it: it would now
    // describe no package. It goes only if it still is that, --force or not.
    dropOld(lock, fresh, old.zipIsItsOwn ? std::optional<fs::path>(zip) : std::nullopt, zip, check, true, plan.tell);
  }
  return std::nullopt;
}

}  // namespace problem_package
