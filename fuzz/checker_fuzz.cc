// The checker's whole check over two arbitrary files: the first two bytes of
// the fuzz input give the length of the output file, the following bytes
// are the output file and the rest is the solution file. The report must be
// exactly the one that a plain reading of the two files calls for: "10"
// only when both begin with two numbers in range, equal pair by pair. Both
// files are also read through streams with small buffers, which must read
// the same numbers.
#include <stdio.h>  // open_memstream
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // rmdir

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "checker/checker.h"
#include "checker/integer_stream.h"
#include "fuzz/escaped.h"

namespace {

using Number = std::optional<std::int32_t>;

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

std::string expectedReport(std::string_view output, std::string_view solution) {
  PlainReading o(output);
  PlainReading s(solution);
  const Number o1 = o.next();
  const Number o2 = o.next();
  const Number s1 = s.next();
  const Number s2 = s.next();
  if (o1 && o2 && s1 && s2 && *o1 == *s1 && *o2 == *s2) return "10\nCorrect solution \n";
  return "0\nWrogn output \n" + shown(o1) + " " + shown(o2) + "   " + shown(s1) + " " + shown(s2) + "\n";
}

// The two files live in a directory of their own for the whole fuzz run.
struct Files {
  std::string directory;
  std::string output;
  std::string solution;

  Files() {
    char name[] = "/tmp/checker-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    directory = name;
    output = directory + "/output";
    solution = directory + "/solution";
  }
  ~Files() {
    std::remove(output.c_str());
    std::remove(solution.c_str());
    rmdir(directory.c_str());
  }
};

void store(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

// Reads the first two numbers of a file through a stream with a small
// buffer, so that numbers, runs of white space and leading zeros straddle
// buffer ends; they must read as the plain reading has them.
void readThroughSmallBuffer(const std::string& path, std::string_view bytes, std::size_t bufferSize) {
  checker::IntegerStream stream(bufferSize);
  if (!stream.open(path.c_str())) std::abort();
  PlainReading plain(bytes);
  for (int i = 0; i < 2; ++i) {
    const Number got = stream.read();
    const Number want = plain.next();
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
  store(files.output, output);
  store(files.solution, solution);

  char* text = nullptr;
  std::size_t textSize = 0;
  std::FILE* report = open_memstream(&text, &textSize);
  if (!report) std::abort();
  const char* const args[] = {"/nonexistent/input", files.output.c_str(), files.solution.c_str()};
  checker::check(args, report);
  std::fclose(report);
  const std::string got(text, textSize);
  std::free(text);

  const std::string want = expectedReport(output, solution);
  if (got != want) {
    std::fprintf(stderr, "report differs\n  got:  \"%s\"\n  want: \"%s\"\n", fuzz::escaped(got).c_str(),
                 fuzz::escaped(want).c_str());
    std::abort();
  }

  for (const std::size_t bufferSize : {std::size_t{1}, 1 + size % 1031}) {
    readThroughSmallBuffer(files.output, output, bufferSize);
    readThroughSmallBuffer(files.solution, solution, bufferSize);
  }
  return 0;
}
