#include "problem_package/cms_package.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "problem_package/embedded_files.h"

namespace problem_package {
namespace {

template <typename T>
void append(std::string& bytes, const T& record) {
  bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
}

// A 64-bit ELF file of the type with one segment of each given type, each
// segment's bytes the payload given for it; not whole, the file ends after
// its header.
std::string elf(std::uint16_t type, const std::vector<std::pair<std::uint32_t, std::string>>& segments,
                bool whole = true) {
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = type;
  header.e_machine = EM_X86_64;
  header.e_phoff = sizeof header;
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_phnum = static_cast<std::uint16_t>(segments.size());
  std::string bytes;
  append(bytes, header);
  if (!whole) return bytes;
  std::uint64_t payload = sizeof header + segments.size() * sizeof(Elf64_Phdr);
  for (const auto& [kind, data] : segments) {
    Elf64_Phdr segment{};
    segment.p_type = kind;
    segment.p_offset = payload;
    segment.p_filesz = data.size();
    append(bytes, segment);
    payload += data.size();
  }
  for (const auto& segment : segments) bytes += segment.second;
  return bytes;
}

std::string dynamicSection(std::int64_t tag) {
  std::string bytes;
  append(bytes, Elf64_Dyn{tag, {0}});
  append(bytes, Elf64_Dyn{DT_NULL, {0}});
  return bytes;
}

std::string fileBytes(const char* path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

// What starts in a sandbox without shared libraries, and why the rest does
// not: the static checker the program carries is taken, and this test's
// own program, dynamically linked, is not.
TEST(CmsChecker, OnlyAStaticProgramIsTaken) {
  const std::string interpreter = std::string("/lib64/ld-linux-x86-64.so.2") + '\0';
  const std::string dynamic = "is dynamically linked: it needs the program interpreter /lib64/ld-linux-x86-64.so.2 "
                              "and this machine's shared libraries";
  const struct {
    const char* what;
    std::string program;
    std::optional<std::string> why;
  } rows[] = {
      {"the carried checker", std::string(embedded("static/checker-cms").value_or("")), std::nullopt},
      {"this test's program", fileBytes("/proc/self/exe"), dynamic},
      {"static PIE", elf(ET_DYN, {{PT_LOAD, "code"}, {PT_DYNAMIC, dynamicSection(DT_RELA)}}), std::nullopt},
      {"static", elf(ET_EXEC, {{PT_LOAD, "code"}}), std::nullopt},
      {"an interpreter", elf(ET_DYN, {{PT_LOAD, "code"}, {PT_INTERP, interpreter}}), dynamic},
      {"a shared library needed", elf(ET_DYN, {{PT_DYNAMIC, dynamicSection(DT_NEEDED)}}),
       "is dynamically linked: it needs shared libraries"},
      {"an object file", elf(ET_REL, {}), "is an ELF file but no program"},
      {"cut short", elf(ET_EXEC, {{PT_LOAD, "code"}}, false), "is a cut ELF program"},
      {"a script", "#!/bin/sh\nexec checker-cms \"$@\"\n", "is a script, whose interpreter the sandbox need not hold"},
      {"a Windows program", "MZ\x90", "is no 64-bit ELF program"},
  };
  for (const auto& r : rows) EXPECT_EQ(whyNotStatic(r.program), r.why) << r.what;
}

}  // namespace
}  // namespace problem_package
