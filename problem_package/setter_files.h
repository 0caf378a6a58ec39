// The files a problem setter hands problem-package: read the way the
// checker reads a judge's files (only a regular file or a pipe, and opening
// never waits), and read again when the package is written, then held to
// what was checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace problem_package {

// The bytes of the file, or nothing with the reason on standard error.
std::optional<std::string> readSetterFile(const std::filesystem::path& path);

// The bytes again, when they still have the CRC-32 they had when checked
// (crc32Of): a file changed since is caught at the cost of a CRC, which a
// zip entry needs anyway, not of a second SHA-256; otherwise nothing, with
// the reason in *why.
std::optional<std::string> readAgain(const std::filesystem::path& path, std::uint32_t crc32, std::string* why);

}  // namespace problem_package
