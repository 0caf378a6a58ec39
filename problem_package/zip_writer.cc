#include "problem_package/zip_writer.h"

#include <array>
#include <string>
#include <stdexcept>

namespace problem_package {
namespace {

std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

constexpr std::uint32_t kDosTime = 0;                           // 00:00:00
constexpr std::uint32_t kDosDate = (0 << 9) | (1 << 5) | 1;     // 1980-01-01
constexpr std::uint32_t kVersionMadeByUnix = (3 << 8) | 20;     // Unix, zip 2.0
constexpr std::uint32_t kVersionNeeded = 20;
constexpr std::uint32_t kUtf8Names = 1 << 11;

// An entry's local header and its line in the central directory, each
// without the path.
constexpr std::uint64_t kLocalHeader = 30;
constexpr std::uint64_t kDirectoryLine = 46;

std::uint32_t size32(std::size_t n) {
  if (n > kZipMostBytes) throw std::length_error("a zip entry or archive beyond 4 GiB");
  return static_cast<std::uint32_t>(n);
}

}  // namespace

bool ZipWriter::put(const std::string& bytes) {
  written_ += bytes.size();
  return sink_(bytes);
}

bool ZipWriter::add(const std::string& path, std::string_view bytes, bool executable) {
  // The end record counts entries in 16 bits, and 0xFFFF would announce the
  // zip64 records this writer does not write.
  if (entries_.size() >= kZipMostEntries) throw std::length_error("more than 65534 files in one zip");
  const Entry e{path, crc32(bytes), size32(bytes.size()), size32(written_), executable};
  std::string header;
  put32(header, 0x04034b50);
  put16(header, kVersionNeeded);
  put16(header, kUtf8Names);
  put16(header, 0);  // stored
  put16(header, kDosTime);
  put16(header, kDosDate);
  put32(header, e.crc);
  put32(header, e.size);
  put32(header, e.size);
  put16(header, size32(path.size()));
  put16(header, 0);  // no extra field
  header += path;
  entries_.push_back(e);
  if (!put(header)) return false;
  written_ += bytes.size();
  size32(written_);
  return sink_(bytes);
}

bool ZipWriter::finish() {
  std::string out;
  const std::uint32_t directoryAt = size32(written_);
  for (const Entry& e : entries_) {
    put32(out, 0x02014b50);
    put16(out, kVersionMadeByUnix);
    put16(out, kVersionNeeded);
    put16(out, kUtf8Names);
    put16(out, 0);
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, e.crc);
    put32(out, e.size);
    put32(out, e.size);
    put16(out, size32(e.path.size()));
    put16(out, 0);  // extra
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, (e.executable ? 0100755u : 0100644u) << 16);
    put32(out, e.offset);
    out += e.path;
  }
  const std::uint32_t directorySize = size32(out.size());
  size32(written_ + out.size());
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, size32(entries_.size()));
  put16(out, size32(entries_.size()));
  put32(out, directorySize);
  put32(out, directoryAt);
  put16(out, 0);
  return put(out);
}

std::optional<std::string> zipBeyondLimits(const std::vector<std::pair<std::string, std::uint64_t>>& entries) {
  if (entries.size() > kZipMostEntries) {
    return std::to_string(entries.size()) + " files are more than a zip holds (" + std::to_string(kZipMostEntries) +
           ")";
  }
  // The archive as the writer lays it out: each entry's header, path and
  // bytes, then the central directory; every offset lies within it.
  std::uint64_t archive = 0;
  for (const auto& [path, size] : entries) {
    if (size > kZipMostBytes) {
      return path + " holds " + std::to_string(size) + " bytes, more than a zip entry holds (4 GiB)";
    }
    archive += kLocalHeader + kDirectoryLine + 2 * path.size() + size;
  }
  if (archive > kZipMostBytes) {
    return "the zip would hold " + std::to_string(archive) + " bytes, more than a zip holds (4 GiB)";
  }
  return std::nullopt;
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  ZipWriter zip([&](std::string_view bytes) {
    out += bytes;
    return true;
  });
  for (const auto& [path, bytes] : entries) zip.add(path, bytes);
  zip.finish();
  return out;
}

}  // namespace problem_package
