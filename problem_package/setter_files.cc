#include "problem_package/setter_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "format_text/shown_text.h"
#include "problem_package/zip_writer.h"

namespace problem_package {
namespace {

std::optional<std::string> readAll(const std::filesystem::path& path, std::string* why) {
  std::FILE* in = files::openForReading(path.c_str(), why);
  if (!in) return std::nullopt;
  std::string bytes;
  // A file's size, when it has one, is room taken at once: the bytes are
  // then held once, not once more while they grow.
  struct stat st;
  if (::fstat(::fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  std::fclose(in);
  if (failed) {
    if (why) *why = std::strerror(error);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<std::string> readSetterFile(const std::filesystem::path& path) {
  std::string why;
  std::optional<std::string> bytes = readAll(path, &why);
  if (!bytes) {
    std::fprintf(stderr, "%s: cannot be read: %s\n", format_text::shownText(path.string()).c_str(), why.c_str());
  }
  return bytes;
}

std::optional<std::string> readAgain(const std::filesystem::path& path, std::uint32_t crc32, std::string* why) {
  std::optional<std::string> bytes = readAll(path, why);
  if (bytes && crc32Of(*bytes) != crc32) {
    if (why) *why = "it changed while the package was made";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace problem_package
