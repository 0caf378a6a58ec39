// A zip archive with its entries stored (not compressed), in the order
// added, with a fixed date: the same files give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace problem_package {

class ZipWriter {
 public:
  // An entry: its path in the archive ("/"-separated) and its bytes;
  // executable sets the Unix mode 0755 (else 0644).
  void add(const std::string& path, const std::string& bytes, bool executable = false);
  // The whole archive.
  std::string finish() const;

 private:
  struct Entry {
    std::string path;
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t offset;
    bool executable;
  };
  std::string data_;
  std::vector<Entry> entries_;
};

}  // namespace problem_package
