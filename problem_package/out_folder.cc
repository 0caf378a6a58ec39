#include "problem_package/out_folder.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>

#include "names/shown_text.h"
#include "problem_package/setter_files.h"
#include "problem_package/sha256.h"
#include "problem_package/zip_writer.h"

namespace problem_package {
namespace fs = std::filesystem;
namespace {

std::string shown(const fs::path& p) { return names::shownText(p.string()); }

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

// The paths in OUT (and OUT.zip) that a new package would replace although
// the tool did not write them as they are, each with why; none when OUT may
// be replaced.
std::vector<std::string> strangers(const fs::path& out, const fs::path& zip) {
  std::vector<std::string> found;
  const std::string zipEntry = "../" + zip.filename().string();
  struct stat st;
  if (::lstat(out.c_str(), &st) != 0) {
    if (present(zip)) found.push_back(shown(zip) + " (not written with a package at " + shown(out) + ")");
    return found;
  }
  if (S_ISLNK(st.st_mode)) return {shown(out) + " (a link)"};
  if (!S_ISDIR(st.st_mode)) return {shown(out) + " (not a folder)"};
  const std::optional<std::string> manifest = smallFile(out / kManifestName);
  std::error_code error;
  if (!manifest) {
    if (!fs::is_empty(out, error) || error) {
      found.push_back(shown(out) + " (it holds no " + kManifestName + ": not written by problem-package)");
    }
    if (present(zip)) found.push_back(shown(zip) + " (not written with a package at " + shown(out) + ")");
    return found;
  }
  std::map<std::string, std::string> hashes = parseManifest(*manifest);
  for (fs::recursive_directory_iterator it(out, error), end; !error && it != end; it.increment(error)) {
    const fs::path path = it->path();
    const std::string relative = path.lexically_relative(out).generic_string();
    const fs::file_status status = it->symlink_status();
    if (fs::is_directory(status) || relative == kManifestName) continue;
    const auto listed = hashes.find(relative);
    if (listed == hashes.end()) {
      found.push_back(shown(path) + " (added since)");
    } else if (!fs::is_regular_file(status) || hashOfFile(path) != listed->second) {
      found.push_back(shown(path) + " (changed since)");
    }
  }
  if (error) found.push_back(shown(out) + " (cannot be read: " + error.message() + ")");
  if (present(zip)) {
    const auto listed = hashes.find(zipEntry);
    if (listed == hashes.end()) {
      found.push_back(shown(zip) + " (not written with this package)");
    } else if (hashOfFile(zip) != listed->second) {
      found.push_back(shown(zip) + " (changed since)");
    }
  }
  return found;
}

// Whether `inner` is `outer` or lies inside it, the two made absolute with
// every link resolved that exists.
bool isOrHolds(const fs::path& outer, const fs::path& inner) {
  std::error_code error;
  const fs::path a = fs::weakly_canonical(fs::absolute(outer), error);
  const fs::path b = fs::weakly_canonical(fs::absolute(inner), error);
  if (error) return false;
  const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return mismatch.first == a.end();
}

// A file's bytes: given, or read again from the setter's file.
std::optional<std::string> contentOf(const PackageFile& file, std::string* why) {
  if (file.from.empty()) return file.bytes;
  return readAgain(file.from, file.sha256, why);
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

bool createFile(const fs::path& path, const std::string& bytes, mode_t mode) {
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

// Puts `fresh` at `place` in one step; what was at `place` is then at
// `fresh`, or gone. False with errno set.
bool putInPlace(const fs::path& fresh, const fs::path& place) {
  struct stat st;
  const bool occupied = ::lstat(place.c_str(), &st) == 0;
  struct stat freshStat;
  const bool freshIsFolder = ::lstat(fresh.c_str(), &freshStat) == 0 && S_ISDIR(freshStat.st_mode);
  // A file replaces a file or a link in one rename; a folder, or a file
  // over a folder, needs the two exchanged.
  if (!occupied || (!S_ISDIR(st.st_mode) && !freshIsFolder)) return ::rename(fresh.c_str(), place.c_str()) == 0;
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, place.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot exchange: the old one steps aside first, so
  // that for a moment there is nothing at `place` (the old one is kept).
  const fs::path aside = fresh.string() + ".old";
  if (::rename(place.c_str(), aside.c_str()) != 0) return false;
  if (::rename(fresh.c_str(), place.c_str()) != 0) {
    const int savedErrno = errno;
    ::rename(aside.c_str(), place.c_str());
    errno = savedErrno;
    return false;
  }
  std::error_code error;
  fs::remove_all(aside, error);
  return true;
}

}  // namespace

fs::path outPath(const fs::path& given) {
  std::string text = given.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::optional<std::string> writeOut(const OutPlan& plan, const std::function<void()>& step) {
  const fs::path out = outPath(plan.out);
  const fs::path zip = out.string() + ".zip";
  const std::string name = out.filename().string();
  if (name.empty() || name == "." || name == "..") return shown(plan.out) + " names no folder of its own";
  std::error_code error;
  const fs::path here = fs::current_path(error);
  if (!error && isOrHolds(out, here)) return shown(out) + " is or holds the current folder";
  for (const fs::path& input : plan.inputs) {
    if (isOrHolds(out, input)) return shown(out) + " is or holds " + shown(input) + ", which the package is made from";
  }
  // One run at a time writes beside OUT: a second waits, then finds the
  // first one's package in place.
  const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
  const int lock = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0) return "cannot open the folder " + shown(parent) + ": " + systemError();
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }
  } unlock{lock};
  if (!plan.force) {
    const std::vector<std::string> found = strangers(out, zip);
    if (!found.empty()) {
      std::string why = "it would replace what problem-package did not write, as it is:";
      for (const std::string& f : found) why += "\n  " + f;
      return why + "\n(move them away, or give --force to replace them)";
    }
  }

  const mode_t mask = currentUmask();
  const auto call = [&] {
    if (step) step();
  };
  // The new package, under a name of its own beside OUT; only this process
  // writes in it (mkdtemp makes it 0700 until it is whole).
  std::string pattern = (parent / (name + ".new-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return "cannot make a folder beside " + shown(out) + ": " + systemError();
  const fs::path fresh = pattern;
  std::optional<fs::path> freshZip;
  const auto fail = [&](const std::string& why) {
    fs::remove_all(fresh, error);
    if (freshZip) ::unlink(freshZip->c_str());
    return std::optional<std::string>(why);
  };
  // The zip, when there is one, beside it: entry by entry into its file as
  // each file is written, the whole hashed on its way for the manifest.
  int zipFd = -1;
  if (plan.zip) {
    call();
    std::string zipPattern = (parent / (name + ".zip.new-XXXXXX")).string();
    zipFd = ::mkstemp(zipPattern.data());
    if (zipFd < 0 || ::fchmod(zipFd, 0666 & ~mask) != 0) {
      const std::string reason = systemError();
      if (zipFd >= 0) {
        ::close(zipFd);
        ::unlink(zipPattern.c_str());
      }
      return fail("cannot write " + shown(zip) + ": " + reason);
    }
    freshZip = zipPattern;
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
  const auto zipFailed = [&] { return fail("cannot write " + shown(zip) + ": " + systemError()); };

  std::string manifest;
  std::string why;
  for (const auto& [path, file] : plan.files) {
    call();
    // Each file is read once, a setter's file held to what was checked.
    const std::optional<std::string> bytes = contentOf(file, &why);
    if (!bytes) return fail(shown(file.from) + ": " + why);
    const fs::path target = fresh / path;
    fs::create_directories(target.parent_path(), error);
    if (error || !createFile(target, *bytes, file.executable ? 0777 : 0666)) {
      return fail("cannot write " + shown(out / path) + ": " + (error ? error.message() : systemError()));
    }
    if (plan.zip && !zipWriter.add(path, *bytes, file.executable)) return zipFailed();
    manifest += manifestLine(file.from.empty() ? sha256Hex(*bytes) : file.sha256, path);
  }
  if (plan.zip) {
    const bool written = zipWriter.finish();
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
    return fail("cannot write " + shown(out / kManifestName) + ": " + systemError());
  }

  // The package takes OUT's place, then the zip OUT.zip's; each old one,
  // now under the new one's name, goes.
  call();
  if (!putInPlace(fresh, out)) return fail("cannot put the package at " + shown(out) + ": " + systemError());
  call();
  fs::remove_all(fresh, error);
  if (freshZip) {
    call();
    if (!putInPlace(*freshZip, zip)) {
      const std::string reason = systemError();
      ::unlink(freshZip->c_str());
      return "wrote " + shown(out) + ", but cannot put " + shown(zip) + " in place: " + reason;
    }
    call();
    fs::remove_all(*freshZip, error);
  } else if (present(zip) && !plan.force) {
    // The zip of the package this one replaces, unchanged: it would now
    // describe no package.
    ::unlink(zip.c_str());
  }
  return std::nullopt;
}

}  // namespace problem_package
