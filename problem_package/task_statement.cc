/*
 * Gathers facts over the sample and the tests, has the statement source adapted to them, parses
 * the result into blocks and appends the sample's input and answer. The facts must be complete
 * before sourceFor runs, as the text is made from them. A failure at any step returns nothing, so
 * no partial statement gets out.
 */
#include "problem_package/task_statement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "format_text/shown_text.h"
#include "problem_package/embedded_files.h"
#include "testlint/kinds.h"

namespace problem_package {

std::optional<std::vector<Block>> taskStatement(const Options& o, const Test& sample, const std::vector<Test>& tests) {
  // The statement holds for every test: the rules they rely on, and the
  // values they hold.
  TestFacts facts;
  facts.distinctValues = sample.distinctValues;
  for (const Test& t : tests) facts.distinctValues = std::max(facts.distinctValues, t.distinctValues);
  for (std::size_t k = 0; k < static_cast<std::size_t>(testlint::Kind::kCount); ++k) {
    // One finding in one test is enough. The counts are those checkTest stored, so the tests must
    // have passed through it first.
    const bool held = sample.findings[k] > 0 ||
                      std::any_of(tests.begin(), tests.end(), [&](const Test& t) { return t.findings[k] > 0; });
    if (held) facts.kinds.insert(testlint::kindId(static_cast<testlint::Kind>(k)));
  }
  const std::optional<std::string> source =
      o.statement ? readSetterFile(*o.statement) : carriedFile("problem_package/statement.txt");
  if (!source) return std::nullopt;
  std::string why;
  std::optional<std::vector<Block>> blocks = parseStatement(sourceFor(*source, facts), &why);
  if (!blocks) {
    std::fprintf(stderr, "problem-package: the statement %s cannot be read: %s\n",
                 format_text::shownText(o.statement.value_or("problem_package/statement.txt").string()).c_str(),
                 why.c_str());
    return std::nullopt;
  }
  // Replaces all spans of the first block but keeps its kind; front() needs a non-empty list.
  if (!o.title.empty()) blocks->front().spans = {{Span::Style::kText, o.title}};
  const auto shownLines = [](const std::string& bytes) {
    std::vector<std::string> lines;
    // A final line feed adds no empty line, but one in the middle is kept. For "1 2\r\n3" (6
    // bytes) the first end is 4, giving "1 2" without its CR; then start is 5, the missing line
    // feed makes end 6, and start 7 stops the loop.
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
      std::string line = bytes.substr(start, end - start);
      if (line.ends_with('\r')) line.pop_back();
      lines.push_back(format_text::shownText(line));
      start = end + 1;
    }
    return lines;
  };
  constexpr auto kLines = Block::Kind::kLines;
  constexpr auto kText = Span::Style::kText;
  // takeTest may have dropped the bytes, so this can read the file again and fail; inputOf has
  // then printed the reason.
  const std::optional<std::string> input = inputOf(sample);
  if (!input) return std::nullopt;
  blocks->push_back({kLines, {{kText, "Sample input"}}, shownLines(*input)});
  blocks->push_back({kLines, {{kText, "Sample output"}}, shownLines(sample.answer)});
  return blocks;
}

}  // namespace problem_package
