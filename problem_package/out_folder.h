// The package's place on disk: the folder OUT and, for formats that have
// one, OUT.zip beside it. A package is written whole under a new name beside
// OUT and then takes OUT's place in one step, so that a failure or a kill at
// any point leaves the old package as it was. OUT holds a manifest of what
// the tool wrote, with each file's SHA-256 (sha256sum's format): a later run
// replaces only a package that is still exactly that.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace problem_package {

// A file of a package, by its path in it; the map keeps the order a zip
// lists them in. Its bytes are given; or held by the caller for as long as
// the plan (a test read once); or, for a setter's file (a test that may be
// large), read from `from` when the package is written and held to the
// CRC-32 they had when checked, so that the package holds no more than one
// such file in memory at a time. For the last two the SHA-256 and CRC-32
// taken when the test was checked are the ones the manifest and the zip
// list, so that no test is hashed twice.
struct PackageFile {
  PackageFile(std::string given = {}, bool isProgram = false) : bytes(std::move(given)), executable(isProgram) {}
  static PackageFile readFrom(std::filesystem::path path, std::string hash, std::uint32_t crc) {
    PackageFile f;
    f.from = std::move(path);
    f.sha256 = std::move(hash);
    f.crc32 = crc;
    return f;
  }
  // The bytes given or held; empty for a file read from `from`.
  std::string_view inMemory() const { return held ? *held : std::string_view(bytes); }
  static PackageFile heldBytes(std::string_view bytes, std::string hash, std::uint32_t crc) {
    PackageFile f;
    f.held = bytes;
    f.sha256 = std::move(hash);
    f.crc32 = crc;
    return f;
  }

  std::string bytes;
  bool executable = false;
  std::filesystem::path from;  // empty: the bytes are given or held
  std::optional<std::string_view> held;  // the bytes the caller holds
  std::string sha256;          // with `from` or `held`: what its bytes hash to (empty: not known)
  std::uint32_t crc32 = 0;     // with `from` or `held`: what its bytes' CRC-32 is
};
using Files = std::map<std::string, PackageFile>;

// The manifest's name in OUT.
inline constexpr char kManifestName[] = ".problem-package.sha256";

struct OutPlan {
  std::filesystem::path out;           // the package folder
  Files files;                         // what it is to hold
  bool zip = false;                    // OUT.zip beside OUT, holding the same files
  bool force = false;                  // replace OUT even if the tool did not write it as it is
  // The file that only a package of this format holds (problem.yaml,
  // task.yaml, init.yml): an old package without it is of another format,
  // as is one with a zip where this has none or none where this has one.
  // Empty: the zip alone tells.
  std::string formatFile;
  // The setter's folders read whole (the tests): OUT may not lie inside
  // one, and neither OUT nor OUT.zip may be or hold one.
  std::vector<std::filesystem::path> folders;
  // The setter's other files, and the program's own: neither OUT nor
  // OUT.zip may be or hold one.
  std::vector<std::filesystem::path> inputs;
  // Told what a run did beside OUT besides writing the package: a stopped
  // run's leftovers settled, an old package's files kept (unset: told no one).
  std::function<void(const std::string&)> tell;
};

// OUT as a path to write to: without a trailing separator, so that OUT/ and
// OUT name one folder and OUT.zip sits beside it.
std::filesystem::path outPath(const std::filesystem::path& given);

// Whether the package may take OUT's place as OUT and OUT.zip are now:
// nothing when it may, or the reason it may not. OUT and OUT.zip are told
// apart from the inputs and the current folder as files (device and inode,
// every folder above each found through ".."), never as paths, so that a
// link, a bind mount or a path too long to resolve hides nothing; a
// comparison that cannot be made refuses. writeOut asks the same again
// before it writes; a caller asks first, before the work the package needs.
// Either first settles what stopped runs left beside OUT (see writeOut).
std::optional<std::string> checkOut(const OutPlan& plan);

// Writes the package. Returns nothing when it is in place, or the reason it
// wrote nothing (OUT and OUT.zip as they were). Before it writes, it
// settles what stopped runs left beside OUT; after, it keeps whatever in the
// old package was added or changed while it wrote. `step`, when set, is called
// before each write, so that a test can stop the tool at any of them.
std::optional<std::string> writeOut(const OutPlan& plan, const std::function<void()>& step = {});

}  // namespace problem_package
