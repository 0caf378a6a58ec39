// A zip archive with its entries stored (not compressed), in the order
// added, with a fixed date: the same files give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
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
  // failed; an archive past what a zip without zip64 records holds (4 GiB,
  // 65534 entries) throws std::length_error.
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

// The archive of the entries as one string (for small archives and tests).
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace problem_package
