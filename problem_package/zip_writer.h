// A zip archive with its entries deflated (raw deflate at zlib's level 6,
// method 8) or, where deflate would not shrink them, stored, in the order
// added, with a fixed date: the same files give the same bytes on one zlib.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace problem_package {

// The CRC-32 of the bytes, the one a zip entry records.
std::uint32_t crc32Of(std::string_view bytes);

// Writes as it is given entries, so that it holds no more than one entry's
// bytes at a time, and of its deflated bytes no more than a MiB.
class ZipWriter {
 public:
  // Where the archive's bytes go; false when they could not be written.
  using Sink = std::function<bool(std::string_view)>;
  explicit ZipWriter(Sink sink);
  ~ZipWriter();

  // An entry: its path in the archive ("/"-separated) and its bytes;
  // executable sets the Unix mode 0755 (else 0644); crc, when the caller
  // has it, is the bytes' crc32Of. False when the sink failed; an archive
  // past what a zip without zip64 records holds (zipBeyondLimits) throws
  // std::length_error.
  //
  // An entry of up to a MiB is deflated whole and stored when that does not
  // shrink it. A larger one is stored when its first MiB of deflated bytes
  // shrinks it by less than a sixteenth; otherwise it is deflated as it is
  // written, its sizes in a data descriptor after its bytes.
  bool add(const std::string& path, std::string_view bytes, bool executable = false,
           std::optional<std::uint32_t> crc = std::nullopt);
  // The central directory and the end record, after the last entry.
  bool finish();

  // The deflate stream an entry goes through (zlib's, in zip_writer.cc).
  class Deflater;

 private:
  struct Entry {
    std::string path;
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t compressed;
    std::uint32_t offset;
    bool deflated;
    bool sizesAfter;  // the sizes are in a data descriptor
    bool executable;
  };
  bool put(std::string_view bytes);
  bool putHeader(const Entry& e);
  Sink sink_;
  std::unique_ptr<Deflater> deflater_;  // one for every entry, reset for each
  std::uint64_t written_ = 0;
  std::vector<Entry> entries_;
};

// The most a zip without zip64 records holds: entries (the end record
// counts them in 16 bits, and 0xFFFF would announce zip64), and bytes, an
// entry's or the whole archive's.
inline constexpr std::size_t kZipMostEntries = 0xFFFE;
inline constexpr std::uint64_t kZipMostBytes = 0xFFFFFFFE;

// The most bytes ZipWriter lays an entry of `size` bytes out in, with its
// path (header, bytes, data descriptor and line in the central directory).
std::uint64_t zipEntryMostBytes(std::size_t pathSize, std::uint64_t size);

// Whether an archive of entries with these paths and sizes, in bytes, is
// one ZipWriter writes: nothing when it is, else why not. Found before any
// entry is read or written, so that a package past a zip's limits is
// refused before any work; an entry is counted at the most it can take
// (zipEntryMostBytes), since how far it deflates is known only once it is.
std::optional<std::string> zipBeyondLimits(const std::vector<std::pair<std::string, std::uint64_t>>& entries);

// The archive of the entries as one string (for small archives and tests).
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace problem_package
