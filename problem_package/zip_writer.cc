#include "problem_package/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace problem_package {
namespace {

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
constexpr std::uint32_t kVersionNeeded = 20;                    // deflate, data descriptors
constexpr std::uint32_t kSizesAfter = 1 << 3;
constexpr std::uint32_t kUtf8Names = 1 << 11;
constexpr std::uint32_t kStored = 0;
constexpr std::uint32_t kDeflated = 8;

// An entry's local header and its line in the central directory, each
// without the path, and the data descriptor after a deflated entry
// written as it went.
constexpr std::uint64_t kLocalHeader = 30;
constexpr std::uint64_t kDirectoryLine = 46;
constexpr std::uint64_t kDescriptor = 16;

// Deflated bytes are held and written a MiB at a time.
constexpr std::size_t kChunk = 1 << 20;

std::uint32_t size32(std::uint64_t n) {
  if (n > kZipMostBytes) throw std::length_error("a zip entry or archive beyond 4 GiB");
  return static_cast<std::uint32_t>(n);
}

}  // namespace

// Raw deflate (no zlib header: a zip entry's method 8) at level 6 with
// zlib's default window and memory.
class ZipWriter::Deflater {
 public:
  Deflater() {
    if (deflateInit2(&stream_, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() { deflateEnd(&stream_); }

  std::uint64_t bound(std::uint64_t size) { return deflateBound(&stream_, static_cast<uLong>(size)); }

  // Deflates `input` from where the last call stopped into the room of
  // `out`; true once the whole input is deflated, false when `out` is full
  // first. `out` then holds what was deflated.
  bool step(std::string_view input, std::vector<char>& out, std::size_t* produced) {
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    int status = Z_OK;
    while (stream_.avail_out > 0 && status != Z_STREAM_END) {
      const std::size_t left = input.size() - consumed_;
      // zlib counts its input in 32 bits: a GiB at a time.
      const std::size_t piece = std::min<std::size_t>(left, std::size_t{1} << 30);
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed_));
      stream_.avail_in = static_cast<uInt>(piece);
      status = deflate(&stream_, piece == left ? Z_FINISH : Z_NO_FLUSH);
      consumed_ += piece - stream_.avail_in;
      if (status == Z_STREAM_ERROR) throw std::logic_error("deflate failed");
    }
    *produced = out.size() - stream_.avail_out;
    return status == Z_STREAM_END;
  }

  std::size_t consumed() const { return consumed_; }

  // Ready for the next entry.
  void reset() {
    deflateReset(&stream_);
    consumed_ = 0;
  }

 private:
  z_stream stream_{};
  std::size_t consumed_ = 0;
};

ZipWriter::ZipWriter(Sink sink) : sink_(std::move(sink)), deflater_(std::make_unique<Deflater>()) {}

ZipWriter::~ZipWriter() = default;

std::uint32_t crc32Of(std::string_view bytes) {
  uLong crc = crc32(0, nullptr, 0);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = std::min<std::size_t>(bytes.size() - at, std::size_t{1} << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(piece));
    at += piece;
  }
  return static_cast<std::uint32_t>(crc);
}

bool ZipWriter::put(std::string_view bytes) {
  written_ += bytes.size();
  size32(written_);
  return sink_(bytes);
}

bool ZipWriter::putHeader(const Entry& e) {
  std::string header;
  put32(header, 0x04034b50);
  put16(header, kVersionNeeded);
  put16(header, kUtf8Names | (e.sizesAfter ? kSizesAfter : 0));
  put16(header, e.deflated ? kDeflated : kStored);
  put16(header, kDosTime);
  put16(header, kDosDate);
  // With a data descriptor the header's CRC and sizes are zero.
  put32(header, e.sizesAfter ? 0 : e.crc);
  put32(header, e.sizesAfter ? 0 : e.compressed);
  put32(header, e.sizesAfter ? 0 : e.size);
  put16(header, size32(e.path.size()));
  put16(header, 0);  // no extra field
  header += e.path;
  return put(header);
}

bool ZipWriter::add(const std::string& path, std::string_view bytes, bool executable, std::optional<std::uint32_t> crc) {
  // The end record counts entries in 16 bits, and 0xFFFF would announce the
  // zip64 records this writer does not write.
  if (entries_.size() >= kZipMostEntries) throw std::length_error("more than 65534 files in one zip");
  Entry e{path, crc ? *crc : crc32Of(bytes), size32(bytes.size()), 0, size32(written_), false, false, executable};
  Deflater& deflater = *deflater_;
  deflater.reset();
  std::vector<char> deflated(bytes.size() <= kChunk ? deflater.bound(bytes.size()) : kChunk);
  std::size_t produced = 0;
  const auto piece = [&] { return std::string_view(deflated.data(), produced); };
  // An empty entry is stored without asking (deflate makes two bytes of it).
  const bool whole = bytes.empty() || deflater.step(bytes, deflated, &produced);
  // Stored when deflate does not shrink the entry; a large one is judged by
  // its first MiB of deflated bytes.
  e.deflated = whole ? produced < bytes.size() : deflater.consumed() >= produced + produced / 16;
  e.sizesAfter = e.deflated && !whole;
  e.compressed = e.deflated ? size32(produced) : e.size;
  entries_.push_back(e);
  Entry& entry = entries_.back();
  if (!putHeader(entry)) return false;
  if (!entry.deflated) return put(bytes);
  if (!put(piece())) return false;
  if (!entry.sizesAfter) return true;
  std::uint64_t compressed = produced;
  for (bool done = false; !done;) {
    done = deflater.step(bytes, deflated, &produced);
    compressed += produced;
    if (!put(piece())) return false;
  }
  entry.compressed = size32(compressed);
  std::string descriptor;
  put32(descriptor, 0x08074b50);
  put32(descriptor, entry.crc);
  put32(descriptor, entry.compressed);
  put32(descriptor, entry.size);
  return put(descriptor);
}

bool ZipWriter::finish() {
  std::string out;
  const std::uint32_t directoryAt = size32(written_);
  for (const Entry& e : entries_) {
    put32(out, 0x02014b50);
    put16(out, kVersionMadeByUnix);
    put16(out, kVersionNeeded);
    put16(out, kUtf8Names | (e.sizesAfter ? kSizesAfter : 0));
    put16(out, e.deflated ? kDeflated : kStored);
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, e.crc);
    put32(out, e.compressed);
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

std::uint64_t zipEntryMostBytes(std::size_t pathSize, std::uint64_t size) {
  // An entry of up to a MiB, or one stored, takes its bytes; one deflated
  // as it is written at most deflate's bound and its descriptor.
  std::uint64_t most = size;
  if (size > kChunk) most = std::max(most, ZipWriter::Deflater().bound(size) + kDescriptor);
  return kLocalHeader + kDirectoryLine + 2 * pathSize + most;
}

std::optional<std::string> zipBeyondLimits(const std::vector<std::pair<std::string, std::uint64_t>>& entries) {
  if (entries.size() > kZipMostEntries) {
    return std::to_string(entries.size()) + " files are more than a zip holds (" + std::to_string(kZipMostEntries) +
           ")";
  }
  // The archive as the writer lays it out at the most: each entry's header,
  // path, bytes and descriptor, then the central directory; every offset
  // lies within it.
  std::uint64_t archive = 0;
  for (const auto& [path, size] : entries) {
    if (size > kZipMostBytes) {
      return path + " holds " + std::to_string(size) + " bytes, more than a zip entry holds (4 GiB)";
    }
    archive += zipEntryMostBytes(path.size(), size);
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
