// The problem statement: one source text, shown in each form a judge reads
// (LaTeX for Kattis, HTML for DOMjudge, PDF for CMS).
//
// The source is ASCII. Its first line is the title; "== Heading" starts a
// section; paragraphs are parted by blank lines. Within a paragraph *x* is a
// variable, `0 0` literal text, and <= the sign for "at most".
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace problem_package {

struct Span {
  enum class Style { kText, kVariable, kLiteral, kAtMost };
  Style style;
  std::string text;  // empty for kAtMost
  bool operator==(const Span&) const = default;
};

struct Block {
  enum class Kind { kTitle, kHeading, kParagraph, kLines };
  Kind kind;
  std::vector<Span> spans;         // the title, a heading, a paragraph, or the caption of kLines
  std::vector<std::string> lines;  // kLines: lines shown as they are (a sample), under their caption
  bool operator==(const Block&) const = default;
};

// What the tests of a package rely on, for a statement true of them all:
// the kinds of linter finding they hold (by id, "low-16"), and the most
// distinct values one holds.
struct TestFacts {
  std::set<std::string> kinds;
  std::int32_t distinctValues = 0;
};

// The source for tests with those facts: a line "?KIND text" is kept, as
// "text", when some test holds that kind; a line "?!KIND text" when none
// does; "{distinct}" becomes the most distinct values.
std::string sourceFor(std::string_view source, const TestFacts& facts);

// The statement's blocks, or nothing with the reason in *why (a byte that is
// not printable ASCII, a mark left open).
std::optional<std::vector<Block>> parseStatement(std::string_view source, std::string* why);

// The title's text, as plain text.
std::string titleOf(const std::vector<Block>& blocks);

// The statement in each form. Kattis's LaTeX class shows the samples itself,
// so the LaTeX form leaves out blocks of lines, with their captions.
std::string toLatex(const std::vector<Block>& blocks);
std::string toHtml(const std::vector<Block>& blocks);

}  // namespace problem_package
