/*
 * Turns the blocks of a statement into the bytes of a PDF file. Each block's spans are split into
 * words, the words are packed into lines by the fonts' widths, and Layout writes each line as text
 * operators into the content stream of the current page, opening a new page when the vertical
 * position runs out. toPdf then wraps those streams in numbered objects and appends the
 * cross-reference table. Blocks must be laid out in reading order, as the position carries over
 * from one to the next, and objects must be added in the order their fixed numbers assume.
 */
#include "problem_package/statement_pdf.h"

#include <array>
#include <cstdio>

#include "format_text/pdf_text.h"

namespace problem_package {
namespace {

// The fonts, by their resource names /F1 ... /F5.
enum Font { kRegular, kBold, kOblique, kMono, kSymbol };
// Indexed by Font, so the two must keep the same order; entry f is resource /F(f+1) and object 3 +
// f.
constexpr std::array<const char*, 5> kFontNames = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Courier",
                                                    "Symbol"};

// The advance widths, in thousandths of the font size, of the printable
// ASCII characters (from the space on) in Helvetica and Helvetica-Bold, as
// their published metrics give them. The oblique face has the upright's;
// Courier's are all 600.
constexpr std::array<short, 95> kHelvetica = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
    722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
    278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
constexpr std::array<short, 95> kHelveticaBold = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611, 778,
    722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333,
    278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
// The sign "at most" in the Symbol font's own encoding, and its width.
constexpr char kSymbolAtMost = '\xA3';
constexpr int kSymbolAtMostWidth = 549;

constexpr double kPageWidth = 595;
constexpr double kPageHeight = 842;
constexpr double kMargin = 72;

// In thousandths of the font size. 'A' is entry 0x41 - 0x20 = 33: 667 upright or oblique, 722
// bold. A character outside the tables counts as 600, which keeps the index within 0 to 94. The
// one character wordsOf sets in Symbol is the sign, so that font needs a single width.
int charWidth(Font font, char c) {
  if (font == kMono) return 600;
  if (font == kSymbol) return kSymbolAtMostWidth;
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x20 || u > 0x7E) return 600;
  return (font == kBold ? kHelveticaBold : kHelvetica)[u - 0x20];
}

double textWidth(Font font, const std::string& text, double size) {
  int total = 0;
  for (const char c : text) total += charWidth(font, c);
  return total * size / 1000;
}

struct Piece {
  Font font;
  std::string text;
};
// A word: pieces with no break between them.
using Word = std::vector<Piece>;

// The words of a run of spans; `base` is the font of plain text.
std::vector<Word> wordsOf(const std::vector<Span>& spans, Font base) {
  std::vector<Word> words;
  // Only a space in plain text clears this, so a change of font alone allows no line break: the
  // spans "a ", variable n, ")" give the words "a" and "n)", the second of two pieces.
  bool glued = false;  // the next piece joins the last word
  const auto add = [&](Font font, std::string text) {
    if (glued && !words.empty()) {
      words.back().push_back({font, std::move(text)});
    } else {
      words.push_back({{font, std::move(text)}});
    }
    glued = true;
  };
  for (const Span& s : spans) {
    switch (s.style) {
      case Span::Style::kText: {
        std::string piece;
        for (const char c : s.text) {
          if (c != ' ') {
            piece += c;
            continue;
          }
          if (!piece.empty()) add(base, std::move(piece));
          // The string may have been moved from, which leaves its value unspecified, so it is
          // cleared before reuse.
          piece.clear();
          glued = false;
        }
        if (!piece.empty()) add(base, std::move(piece));
        break;
      }
      case Span::Style::kVariable: add(base == kBold ? kBold : kOblique, s.text); break;
      // Added whole, so spaces within a literal never become a place to break the line.
      case Span::Style::kLiteral: add(kMono, s.text); break;
      case Span::Style::kAtMost: add(kSymbol, std::string(1, kSymbolAtMost)); break;
    }
  }
  return words;
}

// Fixed notation, since PDF numbers have no exponent form: 770 gives 770.00.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Lays the blocks out on pages: each page's content stream.
class Layout {
 public:
  std::vector<std::string> pages;

  // The numbers are font size, leading, and the gaps before and after, in points. A caption of
  // lines is set like a heading.
  void block(const Block& b) {
    switch (b.kind) {
      case Block::Kind::kTitle: paragraph(wordsOf(b.spans, kBold), 18, 22, 0, 10); break;
      case Block::Kind::kHeading: paragraph(wordsOf(b.spans, kBold), 13, 16, 8, 4); break;
      case Block::Kind::kParagraph: paragraph(wordsOf(b.spans, kRegular), 11, 14, 0, 8); break;
      case Block::Kind::kLines:
        paragraph(wordsOf(b.spans, kBold), 13, 16, 8, 4);
        lines(b.lines);
        break;
    }
  }

 private:
  double y_ = 0;  // the baseline of the last line on the page

  // Moves down to the next baseline, or to the top of a new page if that would fall below the
  // margin. With leading 14, a baseline at 86 is followed by 72, but one at 84 starts a page.
  void newLineAt(double leading) {
    if (pages.empty() || y_ - leading < kMargin) {
      pages.emplace_back();
      y_ = kPageHeight - kMargin;
    } else {
      y_ -= leading;
    }
  }

  void putLine(const std::vector<Word>& words, double size, double leading) {
    newLineAt(leading);
    // Taken after newLineAt, which may add a page and so move the strings.
    std::string& out = pages.back();
    out += "BT\n" + number(kMargin) + " " + number(y_) + " Td\n";
    // No font yet, so the first piece of each line selects its own; later pieces do so only on a
    // change.
    int current = -1;
    const auto put = [&](Font font, const std::string& text) {
      if (font != current) {
        out += "/F" + std::to_string(font + 1) + " " + number(size) + " Tf\n";
        current = font;
      }
      out += format_text::pdfText(text) + " Tj\n";
    };
    for (std::size_t w = 0; w < words.size(); ++w) {
      // Drawn in the regular font, the one paragraph measures the space in, so the drawn width
      // matches the counted one.
      if (w > 0) put(kRegular, " ");
      for (const Piece& p : words[w]) put(p.font, p.text);
    }
    out += "ET\n";
  }

  // Fills lines greedily: a word goes on the current line if it fits with a space before it, else
  // it starts the next. The gap before is skipped while there is no page, and is lost when the
  // first line opens a new one.
  void paragraph(const std::vector<Word>& words, double size, double leading, double before, double after) {
    if (!pages.empty()) y_ -= before;
    const double space = textWidth(kRegular, " ", size);
    std::vector<Word> line;
    double width = 0;
    for (const Word& word : words) {
      double w = 0;
      for (const Piece& p : word) w += textWidth(p.font, p.text, size);
      if (!line.empty() && width + space + w > kPageWidth - 2 * kMargin) {
        putLine(line, size, leading);
        line.clear();
        width = 0;
      }
      width += (line.empty() ? 0 : space) + w;
      line.push_back(word);
    }
    if (!line.empty()) putLine(line, size, leading);
    y_ -= after;
  }

  // Lines shown as they are, in Courier, cut where they pass the margin.
  void lines(const std::vector<std::string>& text) {
    constexpr double kSize = 10;
    // Courier is 0.6 of its size wide, so 451 / 6 gives 75 characters a line.
    const std::size_t perLine = static_cast<std::size_t>((kPageWidth - 2 * kMargin) / (0.6 * kSize));
    for (const std::string& line : text) {
      std::size_t at = 0;
      // Runs at least once, so an empty line still takes its row. A line of 80 characters is cut
      // into 75 and 5; one of exactly 75 stays whole.
      do {
        putLine({{{kMono, line.substr(at, perLine)}}}, kSize, 12);
        at += perLine;
      } while (at < line.size());
    }
    y_ -= 8;
  }
};

}  // namespace

std::string toPdf(const std::vector<Block>& blocks) {
  Layout layout;
  for (const Block& b : blocks) layout.block(b);
  // With nothing to show, the document still gets one blank page.
  if (layout.pages.empty()) layout.pages.emplace_back();

  // Objects 1 catalog, 2 page tree, 3 to 7 fonts, 8 information, then each
  // page and its content.
  std::vector<std::string> objects;
  std::string kids;
  const std::size_t firstPage = 9;
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    // Pages and contents alternate, so page p is object 9 + 2p: 9, 11, 13.
    kids.append(p ? " " : "").append(std::to_string(firstPage + 2 * p)).append(" 0 R");
  }
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(layout.pages.size()) + " >>");
  std::string fonts;
  for (std::size_t f = 0; f < kFontNames.size(); ++f) {
    // Symbol keeps its built-in encoding, in which the sign's byte is defined; under WinAnsi that
    // byte is another character.
    const bool symbol = f == kSymbol;
    objects.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + kFontNames[f] +
                      (symbol ? "" : " /Encoding /WinAnsiEncoding") + " >>");
    fonts += "/F" + std::to_string(f + 1) + " " + std::to_string(3 + f) + " 0 R ";
  }
  std::string title;
  for (const Block& b : blocks) {
    if (b.kind != Block::Kind::kTitle) continue;
    for (const Span& s : b.spans) title += s.text;
  }
  objects.push_back("<< /Title " + format_text::pdfText(title) + " >>");
  for (const std::string& content : layout.pages) {
    // The page about to be added gets number size + 1, and its content the one after: with 8
    // objects so far, 9 and 10.
    const std::size_t contentObject = objects.size() + 2;
    // The MediaBox repeats kPageWidth and kPageHeight, so they must change together.
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << " + fonts +
                      ">> >> /Contents " + std::to_string(contentObject) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }

  // The comment of bytes above 127 marks the file as binary, so that transfer tools leave its
  // bytes, and thus the offsets, alone.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    // Taken just before the object is written, as the table must point at its first byte.
    offsets.push_back(pdf.size());
    pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char entry[24];
    // Readers find an entry by its position, so each must be exactly 20 bytes, counting the space
    // before the line end.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 8 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace problem_package
