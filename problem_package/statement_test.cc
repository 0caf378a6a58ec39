#include "problem_package/statement.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "problem_package/statement_pdf.h"

namespace problem_package {
namespace {

struct Rendered {
  const char* source;
  const char* latex;
  const char* html;  // the body's lines
};

const Rendered kRendered[] = {
    {"T\n\nplain", "\\problemname{T}\n\nplain\n", "<h1>T</h1>\n<p>plain</p>\n"},
    {"T\n\n== In\n\nLines\njoin.\n\nNext", "\\problemname{T}\n\n\\section*{In}\n\nLines join.\n\nNext\n",
     "<h1>T</h1>\n<h2>In</h2>\n<p>Lines join.</p>\n<p>Next</p>\n"},
    {"T\n\n(0 <= *n*) or `0 0`.", "\\problemname{T}\n\n(0 $\\le$ $n$) or \\texttt{0 0}.\n",
     "<h1>T</h1>\n<p>(0 &le; <var>n</var>) or <code>0 0</code>.</p>\n"},
    // What each form takes as markup is written as text.
    {"T\n\n50% & $1 #_{}~^\\ <a>\"", "\\problemname{T}\n\n50\\% \\& \\$1 \\#\\_\\{\\}\\textasciitilde{}"
     "\\textasciicircum{}\\textbackslash{} <a>\"\n", "<h1>T</h1>\n<p>50% &amp; $1 #_{}~^\\ &lt;a&gt;&quot;</p>\n"},
    // A source with Windows line ends reads the same.
    {"T\r\n\r\n== In\r\nx\r\ny\r\n", "\\problemname{T}\n\n\\section*{In}\n\nx y\n",
     "<h1>T</h1>\n<h2>In</h2>\n<p>x y</p>\n"},
};

TEST(Statement, RendersEachFormFromTheSource) {
  for (const Rendered& r : kRendered) {
    SCOPED_TRACE(r.source);
    std::string why;
    const auto blocks = parseStatement(r.source, &why);
    ASSERT_TRUE(blocks) << why;
    EXPECT_EQ(toLatex(*blocks), r.latex);
    const std::string html = toHtml(*blocks);
    const std::size_t body = html.find("<body>\n") + 7;
    EXPECT_EQ(html.substr(body, html.find("</body>") - body), r.html);
  }
}

TEST(Statement, ShowsLinesAsTheyAreInHtmlOnly) {
  const std::vector<Block> blocks = {{Block::Kind::kTitle, {{Span::Style::kText, "A <b>"}}, {}},
                                     {Block::Kind::kLines, {{Span::Style::kText, "In"}}, {"1 2", "<3>"}}};
  EXPECT_EQ(toLatex(blocks), "\\problemname{A <b>}\n");
  EXPECT_NE(toHtml(blocks).find("<title>A &lt;b&gt;</title>"), std::string::npos);
  EXPECT_NE(toHtml(blocks).find("<h2>In</h2>\n<pre>1 2\n&lt;3&gt;\n</pre>\n"), std::string::npos);
}

TEST(Statement, RefusesWhatItCannotShow) {
  const char* const kBad[] = {"", "\n\n", "T\n\ncaf\xC3\xA9", "T\n\na\tb", "T\n\nan *open mark", "T\n\n`` empty"};
  for (const char* source : kBad) {
    std::string why;
    EXPECT_FALSE(parseStatement(source, &why)) << source;
    EXPECT_FALSE(why.empty()) << source;
  }
}

// The numbers a PDF reader finds its way by: each object where the cross
// reference table says, each stream as long as its dictionary says.
void expectSoundPdf(const std::string& pdf) {
  ASSERT_TRUE(pdf.starts_with("%PDF-1.4\n"));
  ASSERT_TRUE(pdf.ends_with("%%EOF\n"));
  const std::size_t startxref = pdf.rfind("startxref\n");
  const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  std::smatch m;
  const std::string table = pdf.substr(xref);
  ASSERT_TRUE(std::regex_search(table, m, std::regex("^xref\n0 (\\d+)\n")));
  const int count = std::stoi(m[1]);
  std::vector<std::size_t> offsets(static_cast<std::size_t>(count));
  for (int k = 1; k < count; ++k) {
    const std::size_t entry = xref + m[0].length() + 20 * static_cast<std::size_t>(k);
    const std::size_t offset = std::stoul(pdf.substr(entry, 10));
    offsets[static_cast<std::size_t>(k)] = offset;
    EXPECT_EQ(pdf.compare(offset, std::to_string(k).size() + 6, std::to_string(k) + " 0 obj"), 0) << k;
  }
  // The page tree's kids are as many as it counts, each a page of its own
  // whose content is a stream.
  const auto object = [&](const std::string& number) {
    const std::size_t k = std::stoul(number);
    if (k == 0 || k >= offsets.size()) return std::string();
    const std::size_t start = offsets[k] + number.size() + 7;
    return pdf.substr(start, pdf.find("\nendobj\n", start) - start);
  };
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Type /Pages /Kids \\[([^\\]]*)\\] /Count (\\d+) ")));
  const std::string kids = m[1];
  const std::size_t pages = std::stoul(m[2]);
  std::set<std::string> seen;
  const std::regex reference("(\\d+) 0 R");
  for (auto it = std::sregex_iterator(kids.begin(), kids.end(), reference); it != std::sregex_iterator(); ++it) {
    const std::string kid = (*it)[1];
    EXPECT_TRUE(seen.insert(kid).second) << "page " << kid << " twice";
    const std::string page = object(kid);
    std::smatch contents;
    ASSERT_TRUE(std::regex_search(page, contents, std::regex("^<< /Type /Page .* /Contents (\\d+) 0 R >>$"))) << kid;
    EXPECT_NE(object(contents[1]).find(">>\nstream\n"), std::string::npos) << kid;
  }
  EXPECT_EQ(seen.size(), pages);
  const std::regex stream("/Length (\\d+) >>\nstream\n");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator(); ++it) {
    const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
    EXPECT_EQ(pdf.compare(start + std::stoul((*it)[1]), 9, "endstream"), 0);
  }
}

TEST(StatementPdf, IsSoundAndBreaksLinesAndPages) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  std::vector<Block> blocks = {{Block::Kind::kTitle, {{Span::Style::kText, "Title (x)"}}, {}},
                               {Block::Kind::kParagraph, {{Span::Style::kText, words}, {Span::Style::kAtMost, ""}},
                                {}}};
  const std::string onePage = toPdf(blocks);
  expectSoundPdf(onePage);
  EXPECT_NE(onePage.find("/Count 1 "), std::string::npos);
  EXPECT_NE(onePage.find("/Title (Title \\(x\\))"), std::string::npos);
  EXPECT_NE(onePage.find("/F5 11.00 Tf\n(\\243) Tj"), std::string::npos);  // the sign, in Symbol
  // 41 words of about 40 points take four lines of 451 points.
  const auto lines = [](const std::string& pdf) {
    std::size_t n = 0;
    for (std::size_t at = pdf.find(" Td\n"); at != std::string::npos; at = pdf.find(" Td\n", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(lines(onePage), 1 + 4);  // and the title's

  blocks.push_back({Block::Kind::kLines, {{Span::Style::kText, "Lines"}}, std::vector<std::string>(80, "1 2")});
  const std::string twoPages = toPdf(blocks);
  expectSoundPdf(twoPages);
  EXPECT_NE(twoPages.find("/Count 2 "), std::string::npos);
}

// A backslash or a parenthesis within a PDF string is markup: written as it
// is, C:\new would read back with a line break in place of \n.
TEST(StatementPdf, WritesTextThatAStringTakesAsMarkupAsText) {
  const struct {
    Span::Style style;
    const char* text;
    const char* string;  // as the PDF writes it, in the page and as the title
  } cases[] = {
      {Span::Style::kText, "C:\\new\\table", "(C:\\\\new\\\\table)"},
      {Span::Style::kText, "f(x)", "(f\\(x\\))"},
      {Span::Style::kText, "\\)", "(\\\\\\))"},
      {Span::Style::kLiteral, "a\\b", "(a\\\\b)"},
      {Span::Style::kVariable, "\\x", "(\\\\x)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string pdf = toPdf(
        {{Block::Kind::kTitle, {{Span::Style::kText, c.text}}, {}}, {Block::Kind::kParagraph, {{c.style, c.text}}, {}}});
    EXPECT_NE(pdf.find(std::string(c.string) + " Tj\n"), std::string::npos);
    EXPECT_NE(pdf.find(std::string("/Title ") + c.string + " >>"), std::string::npos);
  }
}

}  // namespace
}  // namespace problem_package

namespace problem_package {
namespace {

// The statement says the rules the tests rely on and the values they hold.
TEST(Statement, IsTrueOfTheTestsItIsFor) {
  const std::string source = "T\n\nplain\n?!low-16 within 16 bits\n?low-16 low 16 bits\n?hex-number hex\nat most {distinct}.\n";
  const struct {
    TestFacts facts;
    const char* expected;
  } cases[] = {
      {{{}, 4}, "T\n\nplain\nwithin 16 bits\nat most 4.\n"},
      {{{"low-16"}, 2001}, "T\n\nplain\nlow 16 bits\nat most 2001.\n"},
      {{{"low-16", "hex-number", "table-size"}, 32768}, "T\n\nplain\nlow 16 bits\nhex\nat most 32768.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(sourceFor(source, c.facts), c.expected);
  // The bundled statement reads in every case.
  std::string why;
  EXPECT_TRUE(parseStatement(sourceFor(source, {{"low-16"}, 1}), &why)) << why;
}

}  // namespace
}  // namespace problem_package
