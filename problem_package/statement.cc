#include "problem_package/statement.h"

#include <algorithm>

#include "format_text/latex_text.h"
#include "format_text/markup_text.h"

namespace problem_package {
namespace {

bool fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

// The spans of a paragraph's text; false for a mark left open.
bool parseSpans(std::string_view text, std::vector<Span>& spans, std::string* why) {
  const auto add = [&](Span::Style style, std::string_view piece) {
    if (style == Span::Style::kText && !spans.empty() && spans.back().style == style) {
      spans.back().text += piece;
    } else {
      spans.push_back({style, std::string(piece)});
    }
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '*' || c == '`') {
      const std::size_t end = text.find(c, i + 1);
      if (end == std::string_view::npos || end == i + 1) {
        return fail(why, std::string("a ") + c + " opens no text or is not closed: " + std::string(text));
      }
      add(c == '*' ? Span::Style::kVariable : Span::Style::kLiteral, text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (text.substr(i, 2) == "<=") {
      spans.push_back({Span::Style::kAtMost, ""});
      i += 2;
    } else {
      add(Span::Style::kText, text.substr(i, 1));
      ++i;
    }
  }
  return true;
}

std::string latexSpans(const std::vector<Span>& spans) {
  std::string out;
  for (const Span& s : spans) {
    switch (s.style) {
      case Span::Style::kText: out += format_text::latexText(s.text); break;
      case Span::Style::kVariable: out.append("$").append(format_text::latexText(s.text)).append("$"); break;
      case Span::Style::kLiteral: out += "\\texttt{" + format_text::latexText(s.text) + "}"; break;
      case Span::Style::kAtMost: out += "$\\le$"; break;
    }
  }
  return out;
}

std::string htmlSpans(const std::vector<Span>& spans) {
  std::string out;
  for (const Span& s : spans) {
    switch (s.style) {
      case Span::Style::kText: out += format_text::markupText(s.text); break;
      case Span::Style::kVariable: out += "<var>" + format_text::markupText(s.text) + "</var>"; break;
      case Span::Style::kLiteral: out += "<code>" + format_text::markupText(s.text) + "</code>"; break;
      case Span::Style::kAtMost: out += "&le;"; break;
    }
  }
  return out;
}

std::string plainSpans(const std::vector<Span>& spans) {
  std::string out;
  for (const Span& s : spans) out += s.style == Span::Style::kAtMost ? "<=" : s.text;
  return out;
}

}  // namespace

std::string titleOf(const std::vector<Block>& blocks) {
  return blocks.empty() ? "" : plainSpans(blocks.front().spans);
}

std::string sourceFor(std::string_view source, const TestFacts& facts) {
  std::string out;
  for (std::size_t start = 0; start < source.size();) {
    const std::size_t end = std::min(source.find('\n', start), source.size());
    std::string_view line = source.substr(start, end - start + (end < source.size()));
    start = end + 1;
    if (line.starts_with('?')) {
      const bool unless = line.starts_with("?!");
      line.remove_prefix(unless ? 2 : 1);
      const std::size_t space = line.find(' ');
      const bool holds = facts.kinds.count(std::string(line.substr(0, space))) > 0;
      if (holds == unless || space == std::string_view::npos) continue;
      line.remove_prefix(space + 1);
    }
    for (std::size_t at; (at = line.find("{distinct}")) != std::string_view::npos;) {
      out += line.substr(0, at);
      out += std::to_string(facts.distinctValues);
      line.remove_prefix(at + std::string_view("{distinct}").size());
    }
    out += line;
  }
  return out;
}

std::optional<std::vector<Block>> parseStatement(std::string_view source, std::string* why) {
  std::vector<Block> blocks;
  std::string paragraph;
  const auto endParagraph = [&]() {
    if (paragraph.empty()) return true;
    Block b{blocks.empty() ? Block::Kind::kTitle : Block::Kind::kParagraph, {}, {}};
    if (!parseSpans(paragraph, b.spans, why)) return false;
    blocks.push_back(std::move(b));
    paragraph.clear();
    return true;
  };
  std::size_t number = 0;
  for (std::size_t start = 0; start < source.size();) {
    const std::size_t end = std::min(source.find('\n', start), source.size());
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++number;
    // A copy of the source made with Windows line ends reads the same.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
      fail(why, "line " + std::to_string(number) + " holds a byte that is not printable ASCII");
      return std::nullopt;
    }
    if (line.empty()) {
      if (!endParagraph()) return std::nullopt;
    } else if (line.starts_with("== ") && !blocks.empty() && paragraph.empty()) {
      Block b{Block::Kind::kHeading, {}, {}};
      if (!parseSpans(line.substr(3), b.spans, why)) return std::nullopt;
      blocks.push_back(std::move(b));
    } else {
      if (!paragraph.empty()) paragraph += ' ';
      paragraph += line;
    }
  }
  if (!endParagraph()) return std::nullopt;
  if (blocks.empty()) {
    fail(why, "it has no title");
    return std::nullopt;
  }
  return blocks;
}

std::string toLatex(const std::vector<Block>& blocks) {
  std::string out;
  for (const Block& b : blocks) {
    switch (b.kind) {
      case Block::Kind::kTitle: out += "\\problemname{" + latexSpans(b.spans) + "}\n"; break;
      case Block::Kind::kHeading: out += "\n\\section*{" + latexSpans(b.spans) + "}\n"; break;
      case Block::Kind::kParagraph: out.append("\n").append(latexSpans(b.spans)).append("\n"); break;
      case Block::Kind::kLines: break;
    }
  }
  return out;
}

std::string toHtml(const std::vector<Block>& blocks) {
  std::string title = blocks.empty() ? "" : format_text::markupText(plainSpans(blocks.front().spans));
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
      "</title>\n</head>\n<body>\n";
  for (const Block& b : blocks) {
    switch (b.kind) {
      case Block::Kind::kTitle: out += "<h1>" + htmlSpans(b.spans) + "</h1>\n"; break;
      case Block::Kind::kHeading: out += "<h2>" + htmlSpans(b.spans) + "</h2>\n"; break;
      case Block::Kind::kParagraph: out += "<p>" + htmlSpans(b.spans) + "</p>\n"; break;
      case Block::Kind::kLines:
        out += "<h2>" + htmlSpans(b.spans) + "</h2>\n<pre>";
        for (const std::string& line : b.lines) out += format_text::markupText(line) + "\n";
        out += "</pre>\n";
        break;
    }
  }
  return out + "</body>\n</html>\n";
}

}  // namespace problem_package
