#include <cstdio>
#include <cstdlib>

#include "names/shown_text.h"
#include "problem_package/embedded_files.h"
#include "problem_package/formats.h"

namespace problem_package {

std::vector<Block> taskStatement(const Test& sample) {
  std::string why;
  std::optional<std::vector<Block>> blocks = parseStatement(embedded("problem_package/statement.txt"), &why);
  if (!blocks) {
    std::fprintf(stderr, "problem-package: the statement cannot be read: %s\n", why.c_str());
    std::exit(kRefused);
  }
  const auto shownLines = [](const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
      std::string line = bytes.substr(start, end - start);
      if (line.ends_with('\r')) line.pop_back();
      lines.push_back(names::shownText(line));
      start = end + 1;
    }
    return lines;
  };
  constexpr auto kLines = Block::Kind::kLines;
  constexpr auto kText = Span::Style::kText;
  blocks->push_back({kLines, {{kText, "Sample input"}}, shownLines(sample.input)});
  blocks->push_back({kLines, {{kText, "Sample output"}}, shownLines(sample.answer)});
  return *blocks;
}

}  // namespace problem_package
