// Where the linter takes a test's bytes from, in one pass: a file, or
// (in tests and fuzz targets) a string.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace testlint {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to size bytes into `into`; 0 at the end. A failure to read
  // stores the system's error number in error() and also returns 0.
  virtual std::size_t read(char* into, std::size_t size) = 0;
  int error() const { return error_; }

 protected:
  int error_ = 0;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  std::size_t read(char* into, std::size_t size) override {
    const std::size_t n = std::fread(into, 1, size, file_);
    if (n == 0 && std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
    return n;
  }

 private:
  std::FILE* file_;
};

class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes, std::size_t chunk = SIZE_MAX) : bytes_(bytes), chunk_(chunk) {}
  std::size_t read(char* into, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size()});
    std::copy_n(bytes_.data(), n, into);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
  std::size_t chunk_;
};

}  // namespace testlint
