// The checker's whole check over two arbitrary files: the first two bytes of
// the fuzz input give the length of the output file, the following bytes
// are the output file and the rest is the solution file. The report must be
// exactly the one that a plain reading of the two files calls for: "10"
// only when both begin with two numbers in range, equal pair by pair. Both
// files are also read through streams with small buffers, which must read
// the same numbers.
#include <stdio.h>  // fmemopen, open_memstream
#include <fcntl.h>   // open
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // ftruncate, pwrite, rmdir, unlink

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "checker/checker.h"
#include "checker/integer_stream.h"
#include "fuzz/escaped.h"

namespace {

using Number = std::optional<std::int32_t>;

constexpr std::size_t kCheckBufferSize = 64 * 1024;

// Formatted integer extraction written out naively: white space, an
// optional sign, one or more digits, within 32 bits. A failed read fails
// every later one.
class PlainReading {
 public:
  explicit PlainReading(std::string_view text) : text_(text) {}

  Number next() {
    if (failed_) return std::nullopt;
    while (pos_ < text_.size() && std::string_view(" \t\r\n\v\f").find(text_[pos_]) != std::string_view::npos) ++pos_;
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) negative = text_[pos_++] == '-';
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      magnitude = magnitude * 10 + (text_[pos_++] - '0');
      ++digits;
      if (magnitude > (std::int64_t{1} << 31)) break;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (digits == 0 || value < INT32_MIN || value > INT32_MAX) {
      failed_ = true;
      return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

std::string shown(Number n) { return n ? std::to_string(*n) : "?"; }

// The first two numbers of a file, as the plain reading has them.
struct FirstTwo {
  Number first;
  Number second;
};

FirstTwo plainlyRead(std::string_view bytes) {
  PlainReading plain(bytes);
  const Number first = plain.next();
  return {first, plain.next()};
}

std::string expectedReport(const FirstTwo& output, const FirstTwo& solution) {
  const auto [o1, o2] = output;
  const auto [s1, s2] = solution;
  if (o1 && o2 && s1 && s2 && *o1 == *s1 && *o2 == *s2) return "10\nCorrect solution \n";
  return "0\nWrogn output \n" + shown(o1) + " " + shown(o2) + "   " + shown(s1) + " " + shown(s2) + "\n";
}

// The two files live in a directory of their own for the whole fuzz run,
// in memory (/dev/shm) where the system has it, and stay open for writing:
// each input rewrites them in place, with no path look-up and no disk
// journal, and the checker opens them by name as a judge's files.
class File {
 public:
  explicit File(std::string path) : path_(std::move(path)), fd_(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0) std::abort();
  }
  ~File() {
    close(fd_);
    unlink(path_.c_str());
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const char* path() const { return path_.c_str(); }

  void store(std::string_view bytes) const {
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      std::perror(path_.c_str());
      std::abort();
    }
  }

 private:
  std::string path_;
  int fd_;
};

std::string privateDirectory() {
  std::string name = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/checker-fuzz-XXXXXX");
  if (!mkdtemp(name.data())) std::abort();
  return name;
}

struct Files {
  std::string directory = privateDirectory();
  File output{directory + "/output"};
  File solution{directory + "/solution"};
  ~Files() { rmdir(directory.c_str()); }
};

// Reads the first two numbers of a file's bytes through a stream with a
// small buffer, so that numbers, runs of white space and leading zeros
// straddle buffer ends; they must read as the plain reading has them. The
// bytes are read from memory: the checker's own reading of the real files
// is the check above.
void readThroughSmallBuffer(std::string_view bytes, const FirstTwo& plain, std::size_t bufferSize) {
  if (bytes.empty()) return;  // nothing to straddle; and a memory stream needs a byte
  checker::IntegerStream stream(bufferSize);
  if (!stream.open(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"))) std::abort();
  for (int i = 0; i < 2; ++i) {
    const Number got = stream.read();
    const Number want = i == 0 ? plain.first : plain.second;
    if (got != want) {
      std::fprintf(stderr, "number %d with a %zu-byte buffer: got %s, want %s\n", i + 1, bufferSize,
                   shown(got).c_str(), shown(want).c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Files files;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < 2) return -1;  // not kept in the corpus
  const std::size_t length = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  const std::string_view output = bytes.substr(2, length);
  const std::string_view solution = bytes.substr(2 + length);
  files.output.store(output);
  files.solution.store(solution);

  char* text = nullptr;
  std::size_t textSize = 0;
  std::FILE* report = open_memstream(&text, &textSize);
  if (!report) std::abort();
  const char* const args[] = {"/nonexistent/input", files.output.path(), files.solution.path()};
  // The checker's own open and read path, through buffers of a size that a
  // sanitized allocator serves without a system call each (the large reads
  // of a real run change no number read: the small-buffer reads below cover
  // every buffer end).
  checker::check(args, std::size(args), report, kCheckBufferSize);
  std::fclose(report);
  const std::string got(text, textSize);
  std::free(text);

  const FirstTwo plainOutput = plainlyRead(output);
  const FirstTwo plainSolution = plainlyRead(solution);
  const std::string want = expectedReport(plainOutput, plainSolution);
  if (got != want) {
    std::fprintf(stderr, "report differs\n  got:  \"%s\"\n  want: \"%s\"\n", fuzz::escaped(got).c_str(),
                 fuzz::escaped(want).c_str());
    std::abort();
  }

  for (const std::size_t bufferSize : {std::size_t{1}, 1 + size % 1031}) {
    readThroughSmallBuffer(output, plainOutput, bufferSize);
    readThroughSmallBuffer(solution, plainSolution, bufferSize);
  }
  return 0;
}
