// A zip archive with its entries stored (not compressed), in the order
// added, with a fixed date: the same files give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace problem_package {

// Writes as it is given entries, so that it holds no more than one entry's
// bytes at a time.
class ZipWriter {
 public:
  // Where the archive's bytes go; false when they could not be written.
  using Sink = std::function<bool(std::string_view)>;
  explicit ZipWriter(Sink sink) : sink_(std::move(sink)) {}

  // An entry: its path in the archive ("/"-separated) and its bytes;
  // executable sets the Unix mode 0755 (else 0644). False when the sink
  // failed; an archive past what a zip without zip64 records holds
  // (zipBeyondLimits) throws std::length_error.
  bool add(const std::string& path, std::string_view bytes, bool executable = false);
  // The central directory and the end record, after the last entry.
  bool finish();

 private:
  struct Entry {
    std::string path;
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t offset;
    bool executable;
  };
  bool put(const std::string& bytes);
  Sink sink_;
  std::uint64_t written_ = 0;
  std::vector<Entry> entries_;
};

// The most a zip without zip64 records holds: entries (the end record
// counts them in 16 bits, and 0xFFFF would announce zip64), and bytes, an
// entry's or the whole archive's.
inline constexpr std::size_t kZipMostEntries = 0xFFFE;
inline constexpr std::uint64_t kZipMostBytes = 0xFFFFFFFE;

// Whether an archive of entries with these paths and sizes, in bytes, is
// one ZipWriter writes: nothing when it is, else why not. Found before any
// entry is read or written, so that a package past a zip's limits is
// refused before any work.
std::optional<std::string> zipBeyondLimits(const std::vector<std::pair<std::string, std::uint64_t>>& entries);

// The archive of the entries as one string (for small archives and tests).
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace problem_package
