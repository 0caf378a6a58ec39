#include "problem_package/cms_package.h"

#include <elf.h>

#include <cstdio>
#include <cstring>

#include "format_text/shown_text.h"
#include "format_text/yaml_text.h"
#include "problem_package/embedded_files.h"
#include "problem_package/formats.h"
#include "problem_package/statement_pdf.h"

namespace problem_package {

using format_text::yamlLine;
namespace {

namespace fs = std::filesystem;

// The record of type T at `offset` of the bytes, when they hold it whole.
template <typename T>
std::optional<T> recordAt(std::string_view bytes, std::uint64_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T record;
  std::memcpy(&record, bytes.data() + offset, sizeof(T));
  return record;
}

// A CMS testcase's name, as CMS gives it: its number in three digits.
std::string testcaseName(std::size_t i) {
  char name[24];
  std::snprintf(name, sizeof name, "%03zu", i);
  return name;
}

}  // namespace

std::optional<std::string> whyNotStatic(std::string_view program) {
  if (program.starts_with("#!")) return "is a script, whose interpreter the sandbox need not hold";
  const std::optional<Elf64_Ehdr> header = recordAt<Elf64_Ehdr>(program, 0);
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_ident[EI_DATA] != ELFDATA2LSB) {
    return "is no 64-bit ELF program";
  }
  if (header->e_type != ET_EXEC && header->e_type != ET_DYN) return "is an ELF file but no program";
  for (std::uint64_t i = 0; i < header->e_phnum; ++i) {
    const std::optional<Elf64_Phdr> segment =
        recordAt<Elf64_Phdr>(program, header->e_phoff + i * std::uint64_t{header->e_phentsize});
    if (!segment || header->e_phentsize < sizeof(Elf64_Phdr)) return "is a cut ELF program";
    if (segment->p_type == PT_INTERP) {
      const std::string_view rest = program.substr(std::min<std::uint64_t>(segment->p_offset, program.size()));
      const std::string_view interpreter = rest.substr(0, std::min<std::uint64_t>(segment->p_filesz, rest.size()));
      return "is dynamically linked: it needs the program interpreter " +
             format_text::shownText(interpreter.substr(0, interpreter.find('\0'))) +
             " and this machine's shared libraries";
    }
    if (segment->p_type == PT_DYNAMIC) {
      for (std::uint64_t at = segment->p_offset; at < segment->p_offset + segment->p_filesz; at += sizeof(Elf64_Dyn)) {
        const std::optional<Elf64_Dyn> entry = recordAt<Elf64_Dyn>(program, at);
        if (!entry || entry->d_tag == DT_NULL) break;
        if (entry->d_tag == DT_NEEDED) return "is dynamically linked: it needs shared libraries";
      }
    }
  }
  return std::nullopt;
}

// The sample is testcase 000, public and scored as every other; the tests
// follow by name. Every testcase is public with full feedback unless only
// the sample is to be; the best submission counts; no tokens.
std::optional<Files> cmsPackage(const Options& o, const std::vector<Test>& tests, const Test& sample) {
  const std::optional<std::vector<Block>> text = taskStatement(o, sample, tests);
  if (!text) return std::nullopt;
  Files files;
  std::vector<const Test*> testcases{&sample};
  for (const Test& t : tests) testcases.push_back(&t);
  // Every text is double-quoted, so that it reads as the string given (a
  // name "0777" or "true" too, which CMS would refuse as a number or a
  // truth value); only the limits, checked as numbers, and the count are
  // plain.
  files["task.yaml"] = {yamlLine("name", o.name) + yamlLine("title", titleOf(*text)) + yamlLine("primary_language", "en") +
                            "time_limit: " + secondsText(o.timeLimitMs) +
                            "\nmemory_limit: " + std::to_string(memoryLimitMiB(o)) +
                            "\nn_input: " + std::to_string(testcases.size()) + "\n" + yamlLine("infile", "") +
                            yamlLine("outfile", "") + yamlLine("token_mode", "disabled") + yamlLine("score_mode", "max") +
                            yamlLine("feedback_level", "full") +
                            yamlLine("public_testcases", o.publicSample ? "0" : "all"),
                        false};
  std::string index;
  for (std::size_t i = 0; i < testcases.size(); ++i) {
    files["input/input" + std::to_string(i) + ".txt"] = inputFile(*testcases[i]);
    files["output/output" + std::to_string(i) + ".txt"] = {testcases[i]->answer, false};
    index += testcaseName(i) + " " + testcases[i]->name + "\n";
  }
  // CMS numbers its testcases: which test each one is.
  files["testcases.txt"] = {index, false};
  files["statement/statement.pdf"] = {toPdf(*text), false};
  // The checker is the static checker-cms the program carries, or the
  // setter's, which must start in CMS's sandbox as well.
  std::string program;
  if (o.checker) {
    const std::string shown = format_text::shownText(o.checker->string());
    const std::optional<std::string> given = readSetterFile(*o.checker);
    if (!given || given->empty()) {
      std::fprintf(stderr, "problem-package: the checker %s %s (name it with --checker FILE)\n", shown.c_str(),
                   given ? "is empty" : "cannot be read");
      return std::nullopt;
    }
    if (const std::optional<std::string> why = whyNotStatic(*given)) {
      std::fprintf(stderr,
                   "problem-package: the checker %s %s, so CMS's sandbox may not start it (the evaluation fails with "
                   "status 127): give a statically linked checker-cms (the packages', or the static build's) with "
                   "--checker FILE, or no --checker for the static one problem-package carries\n",
                   shown.c_str(), why->c_str());
      return std::nullopt;
    }
    program = *given;
  } else {
    std::optional<std::string> carried = carriedFile("static/checker-cms");
    if (!carried) return std::nullopt;
    program = std::move(*carried);
  }
  files["check/checker"] = {program, true};
  return files;
}

}  // namespace problem_package
