#include "generator/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "generator/random.h"

namespace generator {
namespace {

namespace fs = std::filesystem;

std::string hex(std::uint64_t h) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, h);
  return text;
}

std::string failed(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// The whole of a regular file that is no link, or nothing.
std::optional<std::string> readPlainFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string bytes;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

// The entries of a folder but . and .., or nothing when it cannot be read.
std::optional<std::vector<std::string>> entriesOf(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const bool ok = errno == 0;
  ::closedir(dir);
  if (!ok) return std::nullopt;
  return names;
}

// The files a marker names, each with its hash.
using Listing = std::map<std::string, std::string>;

constexpr std::string_view kMarkerHead =
    "# The test generator wrote this folder and replaces it while it holds only these files, as written.\n";

std::string markerText(std::string_view recipeText, const Listing& files) {
  std::string text(kMarkerHead);
  text += "recipe " + hex(fnv1a(recipeText)) + "\n";
  for (const auto& [name, hash] : files) text += hash + " " + name + "\n";
  return text;
}

std::optional<Listing> parseMarker(std::string_view text) {
  Listing files;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.starts_with("#") || line.starts_with("recipe ")) continue;
    if (line.size() < 18 || line[16] != ' ') return std::nullopt;
    files.emplace(std::string(line.substr(17)), std::string(line.substr(0, 16)));
  }
  return files;
}

// Why the folder may not be replaced, or nothing: it must hold the marker,
// and besides it only the files the marker names, each as written.
std::optional<std::string> replaceFault(const fs::path& folder, Listing& old) {
  const std::optional<std::string> marker = readPlainFile(folder / kMarkerName);
  if (!marker) {
    return folder.string() + " is a folder the generator did not write (it holds no " + kMarkerName +
           "): give a new folder";
  }
  const std::optional<Listing> listed = parseMarker(*marker);
  if (!listed) return (folder / kMarkerName).string() + " is not the generator's marker";
  const std::optional<std::vector<std::string>> names = entriesOf(folder);
  if (!names) return failed("cannot read the folder", folder);
  for (const std::string& name : *names) {
    if (name == kMarkerName) continue;
    const auto it = listed->find(name);
    if (it == listed->end())
      return (folder / name).string() + " is not a file the generator wrote: it is left as it is";
    const std::optional<std::string> bytes = readPlainFile(folder / name);
    if (!bytes || hex(fnv1a(*bytes)) != it->second) {
      return (folder / name).string() + " was changed since the generator wrote it: it is left as it is";
    }
  }
  old = *listed;
  return std::nullopt;
}

bool writeFile(const fs::path& path, std::string_view bytes, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      errno = error;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::close(fd) == 0;
}

// Removes the files the listing names and the marker from the folder, then
// the folder, which is left when it holds anything else.
bool removeListed(const fs::path& folder, const Listing& files) {
  for (const auto& [name, hash] : files) ::unlink((folder / name).c_str());
  ::unlink((folder / kMarkerName).c_str());
  return ::rmdir(folder.c_str()) == 0;
}

// A new folder `FOLDER.new-XXXXXX` beside the folder, made with the
// umask's permissions, or nothing (errno says why). The name is drawn
// again while it is taken: mkdir makes a folder only where nothing is,
// not even a link.
std::optional<fs::path> freshFolderBeside(const fs::path& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  Random random(static_cast<std::uint64_t>(::getpid()) ^
                static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder.string() + ".new-";
    for (int k = 0; k < 6; ++k) name += kLetters[random.below(sizeof kLetters - 1)];
    if (::mkdir(name.c_str(), 0777) == 0) return name;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool isMarkerFile(const fs::path& file) {
  const std::optional<std::string> text = readPlainFile(file);
  return text && text->starts_with(kMarkerHead) && parseMarker(*text).has_value();
}

Written writeTests(const Recipe& recipe, std::string_view recipeText, const fs::path& given) {
  fs::path folder = given.lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();
  if (folder.empty()) return {"no folder given", true, {}};

  Listing old;
  bool replace = false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return {folder.string() + " is not a folder: give a new folder", true, {}};
    if (std::optional<std::string> fault = replaceFault(folder, old)) return {std::move(fault), true, {}};
    replace = true;
  } else if (errno != ENOENT) {
    return {failed("cannot see", folder), false, {}};
  }

  const std::optional<fs::path> made = freshFolderBeside(folder);
  if (!made) return {failed("cannot make a folder beside", folder), false, {}};
  const fs::path fresh = *made;
  Listing files;
  for (const TestLine& line : recipe.tests) {
    const GeneratedTest test = makeTest(line);
    const std::string name = test.name + ".in";
    if (!writeFile(fresh / name, test.bytes, 0666)) {
      const std::string error = failed("cannot write", fresh / name);
      ::unlink((fresh / name).c_str());  // the part that was written
      removeListed(fresh, files);
      return {error, false, {}};
    }
    files.emplace(name, hex(fnv1a(test.bytes)));
  }
  if (!writeFile(fresh / kMarkerName, markerText(recipeText, files), 0666)) {
    const std::string error = failed("cannot write", fresh / kMarkerName);
    removeListed(fresh, files);
    return {error, false, {}};
  }

  if (!replace) {
    if (::rename(fresh.c_str(), folder.c_str()) != 0) {
      const std::string error = failed("cannot put the tests in place at", folder);
      removeListed(fresh, files);
      return {error, false, {}};
    }
    return {};
  }
  // The new folder and the old one trade places in one step; the old one,
  // now at the new one's name, is held to its marker once more, so that a
  // file a setter put there meanwhile is kept.
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0) {
    const std::string error = failed("cannot put the tests in place at", folder);
    removeListed(fresh, files);
    return {error, false, {}};
  }
  Written done;
  if (replaceFault(fresh, old) || !removeListed(fresh, old)) {
    done.note = "the old tests' folder is kept as " + fresh.string() + ": it holds what the generator did not write";
  }
  return done;
}

}  // namespace generator
