/*
 * Turns matrices, step lines and whole histories into LaTeX and HTML text, and a saved protocol
 * into an HTML page. The functions share no state: they read the document and return strings.
 * MatrixLatex and MatrixHtml render one matrix and serve both the single-document and the history
 * exports, while StepLatex sorts a step line into words and notation for TextPart and MathPart.
 * The body functions return fragments, which LatexDocument and HtmlDocument wrap into complete
 * files; ProtocolHtml does its own wrapping. Text is escaped where it enters the markup, so
 * finished fragments must not be escaped again.
 */
#include "Matrixs/Export.h"

#include <cstdint>
#include <sstream>
#include <vector>

#include "Fund/CodePage.h"
#include "Fund/FractionValue.h"
#include "Fund/NumberText.h"
#include "Fund/Text.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/StepHistory.h"

namespace zv {

namespace {

// The 1-based relation column, or 0 for none; the column loops start at 1, so 0 matches no column.
std::int32_t RelationOf(const TMassiv& a) { return a.HasRightPart() ? a.LeftCount() + 1 : 0; }

// Strips blanks only, not tabs. Once a non-blank has been found, find_last_not_of finds one too,
// so the length is at least 1.
std::string Trimmed(std::string_view t) {
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(t.substr(first, t.find_last_not_of(' ') - first + 1));
}

// The relation's sign as the grid shows it, without its leading blank.
std::string RelationSign(Real v) { return Trimmed(TMatrix::RelationText(v)); }

// ---- LaTeX ----

std::string LatexNumber(Real x) {
  const std::string t = FractionOrGridText(x);
  if (const std::size_t slash = t.find('/'); slash != std::string::npos) {
    // The sign is taken out of the numerator and put before the fraction: "-3/4" has its slash at
    // 2, so p is "3" and the result is -\frac{3}{4}.
    const bool negative = t[0] == '-';
    const std::string p = t.substr(negative ? 1 : 0, slash - (negative ? 1 : 0));
    return std::string(negative ? "-" : "") + "\\frac{" + p + "}{" + t.substr(slash + 1) + "}";
  }
  // "1.5E-7" as 1.5 \cdot 10^{-7}.
  if (const std::size_t e = t.find('E'); e != std::string::npos)
    return t.substr(0, e) + "\\cdot 10^{" + t.substr(e + 1) + "}";
  return t;
}

// A name in math mode: one letter in italics, a longer name upright.
std::string LatexName(const std::string& name) {
  // The size counts bytes, which equals letters here because the callers pass a HeaderName, made
  // of ASCII letters and digits, or "A".
  return name.size() == 1 ? name : "\\mathrm{" + name + "}";
}

// One UTF-8 character of text from `at`, moving `at` past it.
std::string_view NextChar(std::string_view s, std::size_t& at) {
  // The lead byte gives the length; ASCII and a stray continuation byte count as one byte. The
  // caller must keep `at` below s.size().
  std::size_t len = 1;
  const auto c = static_cast<unsigned char>(s[at]);
  if (c >= 0xF0)
    len = 4;
  else if (c >= 0xE0)
    len = 3;
  else if (c >= 0xC0)
    len = 2;
  // substr stops at the end of the string, so a character cut off there gives a shorter view, and
  // advancing by its real size keeps `at` within the string.
  const std::string_view ch = s.substr(at, len);
  at += ch.size();
  return ch;
}

bool IsCyrillic(std::string_view ch) {
  // U+0400 ... U+04FF: lead bytes D0 ... D3.
  return ch.size() == 2 && static_cast<unsigned char>(ch[0]) >= 0xD0 &&
         static_cast<unsigned char>(ch[0]) <= 0xD3;
}

bool HasCyrillic(std::string_view s) {
  for (std::size_t at = 0; at < s.size();)
    if (IsCyrillic(NextChar(s, at))) return true;
  return false;
}

// A character that LaTeX reads as a command, escaped for text or math.
std::string LatexSpecial(char c) {
  switch (c) {
    case '#':
    case '$':
    case '%':
    case '&':
    case '_':
    case '{':
    case '}':
      return std::string("\\") + c;
    // The empty braces give the accent nothing to stand on; without them it would land on the next
    // character.
    case '^':
      return "\\^{}";
    case '~':
      return "\\~{}";
    // A text-mode command: MathPart handles the backslash itself before it turns to this function.
    case '\\':
      return "\\textbackslash{}";
    default:
      return std::string(1, c);
  }
}

// Replaces the typographic signs that steps use, going into math mode for a single symbol where
// needed. Other multi-byte characters, Cyrillic among them, pass unchanged and rely on the
// encodings LatexDocument declares.
std::string TextPart(std::string_view s) {
  std::string out;
  for (std::size_t at = 0; at < s.size();) {
    const std::string_view ch = NextChar(s, at);
    if (ch == "\u2212")
      out += "-";
    else if (ch == "\u2026")
      out += "\\ldots{}";
    else if (ch == "\u00B7")
      out += "$\\cdot$";
    else if (ch == "\u2194")
      out += "$\\leftrightarrow$";
    else if (ch.size() == 1)
      out += LatexSpecial(ch[0]);
    else
      out += ch;
  }
  return out;
}

// Expects to stand between dollar signs. "R2:=R2-3·R1" becomes R_{2}\mathrel{:=}R_{2}-3\cdot
// R_{1}. The commands that end in a letter carry a trailing blank, or a letter after them would be
// read as part of the command name.
std::string MathPart(std::string_view s) {
  std::string out;
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t start = at;
    const std::string_view ch = NextChar(s, at);
    // An R or C that continues a word is no line name: "PR1" stays as it is, while "2R1" still
    // gives 2R_{1}.
    const bool wordBefore = start > 0 && IsAsciiLetter(s[start - 1]);
    if ((ch == "R" || ch == "C") && !wordBefore && at < s.size() && IsAsciiDigit(s[at])) {
      // The whole run of digits goes into the braces, since R_12 would lower only the 1.
      std::size_t end = at;
      while (end < s.size() && IsAsciiDigit(s[end])) ++end;
      out += std::string(ch) + "_{" + std::string(s.substr(at, end - at)) + "}";
      at = end;
    } else if (ch == ":" && at < s.size() && s[at] == '=') {
      out += "\\mathrel{:=}";
      ++at;
    } else if (ch == "\u2212") {
      out += "-";
    } else if (ch == "\u00B7") {
      out += "\\cdot ";
    } else if (ch == "\u2194") {
      out += "\\leftrightarrow ";
    } else if (ch == "\u2026") {
      out += "\\ldots ";
    } else if (ch == ";") {
      out += ";\\quad ";
    } else if (ch == "\\") {
      out += "\\backslash ";
    } else if (ch == " ") {
      out += ' ';
    } else if (ch.size() == 1) {
      out += ch == "^" || ch == "~" ? "\\hat{}" : LatexSpecial(ch[0]);
    } else {
      out += ch;
    }
  }
  return out;
}

// ---- HTML ----

constexpr const char* kCell = "padding:2px 8px;text-align:right";

std::string HtmlCell(const std::string& text, const std::string& style) {
  return "<td style=\"" + style + "\">" + HtmlEscaped(text) + "</td>";
}

// Accepts both LF and CRLF ends. A line end at the very end of the text adds no empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

TExportShape ShapeOf(const TMatrix& d) { return {d.SimplMet, d.Minimaze}; }

// The result needs math mode around it, which the callers supply. The array form is taken when a
// rule has to be drawn or the columns exceed bmatrix's limit; both forms share the row loop.
std::string MatrixLatex(const TMassiv& a, TExportShape shape) {
  const std::int32_t m = a.mRow(), n = a.nCol();
  const std::int32_t relation = RelationOf(a);
  const bool objective = shape.Simplex && m > 1;
  // amsmath's bmatrix has no rules and at most ten columns.
  const bool array = relation > 0 || objective || n > 10;
  std::string s;
  if (array) {
    std::string alignments;  // one letter a column, the relation column ruled off
    // With four columns and the relation in column 3 this gives "rr|c|r".
    for (std::int32_t j = 1; j <= n; ++j) alignments += j == relation ? "|c|" : "r";
    s = "\\left[\\begin{array}{" + alignments + "}\n";
  } else {
    s = "\\begin{bmatrix}\n";
  }
  for (std::int32_t i = 1; i <= m; ++i) {
    // \hline is valid only after the previous row's \\, which each row but the last writes; m > 1
    // guarantees that there is such a row.
    if (objective && i == m) s += "\\hline\n";
    for (std::int32_t j = 1; j <= n; ++j) {
      if (j > 1) s += " & ";
      const Real v = a.Element(i, j);
      s += j == relation ? RelationSign(v) : LatexNumber(v);
    }
    s += i < m ? " \\\\\n" : "\n";
  }
  s += array ? "\\end{array}\\right]" : "\\end{bmatrix}";
  if (shape.Simplex) s += shape.Minimize ? " \\to \\min" : " \\to \\max";
  return s;
}

std::string MatrixHtml(const TMassiv& a, TExportShape shape) {
  const std::int32_t m = a.mRow(), n = a.nCol();
  const std::int32_t relation = RelationOf(a);
  std::string s = "<table style=\"border-collapse:collapse;margin:4px 0\">\n";
  if (shape.Simplex)
    s += std::string("<caption style=\"caption-side:bottom;text-align:right\">") +
         (shape.Minimize ? "\u2192 min" : "\u2192 max") + "</caption>\n";
  for (std::int32_t i = 1; i <= m; ++i) {
    s += "<tr>";
    for (std::int32_t j = 1; j <= n; ++j) {
      // Declarations are appended because the later one wins in a style: the relation column's
      // centring overrides the right alignment of kCell.
      std::string style = kCell;
      // The brackets of the matrix, the rules around the relation column and
      // above the objective row.
      if (j == 1) style += ";border-left:2px solid";
      if (j == n) style += ";border-right:2px solid";
      if (j == relation) style += ";border-left:1px solid;border-right:1px solid;text-align:center";
      if (shape.Simplex && m > 1 && i == m) style += ";border-top:1px solid";
      const Real v = a.Element(i, j);
      s += HtmlCell(j == relation ? RelationSign(v) : FractionOrGridText(v), style);
    }
    s += "</tr>\n";
  }
  return s + "</table>\n";
}

// "перенос R1 на место R3" becomes: перенос $R_{1}$ на место $R_{3}$. A change of kind closes the
// run and puts the blank outside the dollar signs; words of the same kind are joined within the
// run.
std::string StepLatex(std::string_view step) {
  // Blank-separated words: those with Cyrillic letters are text, the others
  // notation; runs of each kind stay together.
  std::string out, run;
  bool runIsText = false;
  const auto flush = [&] {
    // An empty run must write nothing, because "$$" would open display math. It occurs with an
    // empty step, and with a double blank after text, whose empty word counts as notation.
    if (run.empty()) return;
    out += runIsText ? TextPart(run) : "$" + MathPart(run) + "$";
    run.clear();
  };
  std::size_t at = 0;
  while (at < step.size()) {
    std::size_t end = step.find(' ', at);
    if (end == std::string_view::npos) end = step.size();
    const std::string_view word = step.substr(at, end - at);
    const bool text = HasCyrillic(word);
    if (!run.empty() && text != runIsText) {
      // Must come before runIsText takes the new word's kind, since flush uses it to choose how
      // the finished run is written.
      flush();
      out += ' ';
    } else if (!run.empty()) {
      run += ' ';
    }
    runIsText = text;
    run += word;
    // Skips the blank; after the last word this is size + 1, which ends the loop.
    at = end + 1;
  }
  flush();
  return out;
}

std::string DocumentLatex(const TMatrix& d) {
  if (!d.Massiv()) return "";
  const std::string name = HeaderName(d.Caption);
  return "\\[\n" + (name.empty() ? "" : LatexName(name) + " = ") +
         MatrixLatex(*d.Massiv(), ShapeOf(d)) + "\n\\]\n";
}

std::string DocumentHtml(const TMatrix& d) {
  if (!d.Massiv()) return "";
  const std::string name = HeaderName(d.Caption);
  return (name.empty() ? "" : "<p>" + HtmlEscaped(name) + " =</p>\n") +
         MatrixHtml(*d.Massiv(), ShapeOf(d));
}

// Numbers continue from the states already dropped: with Dropped = 3 the first state is A_{3}, and
// the next entry is step "4. " with A_{4}. An entry without a stored state gets its line only.
std::string HistoryLatexBody(const TMatrix& d) {
  const THistory h = History(d);
  std::string name = HeaderName(d.Caption);
  if (name.empty()) name = "A";
  std::string s;
  for (std::int32_t k = 0; k < std::int32_t(h.States.size()); ++k) {
    const THistoryState& state = h.States[static_cast<std::size_t>(k)];
    // "2. " and the step in notation; the first state's line is words only.
    s += "\\noindent " + (k == 0 ? TextPart(HistoryLine(h, k))
                                 : std::to_string(h.Dropped + k) + ". " + StepLatex(state.Step));
    s += "\n";
    if (state.State)
      s += "\\[\n" + LatexName(name) + "_{" + std::to_string(h.Dropped + k) +
           "} = " + MatrixLatex(*state.State, ShapeOf(d)) + "\n\\]\n";
  }
  return s;
}

std::string HistoryHtmlBody(const TMatrix& d) {
  const THistory h = History(d);
  std::string s = "<h1>" + HtmlEscaped(d.Caption) + "</h1>\n";
  for (std::int32_t k = 0; k < std::int32_t(h.States.size()); ++k) {
    const THistoryState& state = h.States[static_cast<std::size_t>(k)];
    s += "<p>" + HtmlEscaped(HistoryLine(h, k)) + "</p>\n";
    if (state.State) s += MatrixHtml(*state.State, ShapeOf(d));
  }
  return s;
}

std::string LatexDocument(std::string_view body) {
  return "\\documentclass{article}\n"
         "\\usepackage[T2A]{fontenc}\n"
         "\\usepackage[utf8]{inputenc}\n"
         "\\usepackage[russian]{babel}\n"
         "\\usepackage{amsmath}\n"
         "\\begin{document}\n" +
         std::string(body) + "\\end{document}\n";
}

// The title is escaped here and must come in raw; the body is finished markup and goes in as it
// is.
std::string HtmlDocument(std::string_view title, std::string_view body) {
  return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         HtmlEscaped(title) + "</title>\n</head>\n<body>\n" + std::string(body) +
         "</body>\n</html>\n";
}

// Working byte by byte is right for UTF-8, as the bytes of multi-byte characters never equal an
// ASCII character. Escaping the double quote lets the result stand in a double-quoted attribute
// too.
std::string HtmlEscaped(std::string_view text) {
  std::string s;
  for (char c : text) {
    switch (c) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += "&gt;";
        break;
      case '"':
        s += "&quot;";
        break;
      default:
        s += c;
    }
  }
  return s;
}

// Reads the protocol record by record: a "Matrix : " line, an optional size line, then the grid
// rows. The bytes are converted from code page 1251 first, while the title must already be UTF-8.
// Every pass of the outer loop consumes at least one line, so odd input cannot stall it.
std::string ProtocolHtml(std::string_view bytes, std::string_view title) {
  const std::vector<std::string> lines = SplitLines(Cp1251ToUtf8(bytes));
  std::string body = "<h1>" + HtmlEscaped(title) + "</h1>\n";
  constexpr std::string_view kMatrix = "Matrix : ";
  constexpr std::string_view kSize = "Row, Column numbers: ";
  constexpr std::string_view kFocus = "  Focused element : ";
  std::size_t k = 0;
  std::string stray;  // lines outside the records, shown as they are
  // Called before each record and once at the end, so that stray lines keep their place among the
  // records.
  const auto flushStray = [&] {
    if (!stray.empty()) body += "<pre>" + HtmlEscaped(stray) + "</pre>\n";
    stray.clear();
  };
  while (k < lines.size()) {
    const std::string& line = lines[k];
    if (!line.starts_with(kMatrix)) {
      stray += line + "\n";
      ++k;
      continue;
    }
    flushStray();
    body += "<h2>" + HtmlEscaped(line.substr(kMatrix.size())) + "</h2>\n";
    ++k;
    // Without a size line m stays -1 and the rows are not counted; the focus at (0, 0) then falls
    // on a header cell and marks nothing.
    std::int32_t m = -1, n = -1, fr = 0, fc = 0;
    if (k < lines.size() && lines[k].starts_with(kSize)) {
      std::istringstream sizes(lines[k].substr(kSize.size()));
      sizes >> m >> n;
      if (const std::size_t f = lines[k].find(kFocus); f != std::string::npos) {
        std::istringstream focus(lines[k].substr(f + kFocus.size()));
        focus >> fr >> fc;
      }
      body += "<p>" + std::to_string(m) + " \u00D7 " + std::to_string(n) + ", фокус (" +
              std::to_string(fr) + ", " + std::to_string(fc) + ")</p>\n";
      ++k;
    }
    // With m = 2 the loop below takes rows 0, 1 and 2. A line without "!" or the next record's
    // heading ends the table sooner, and the outer loop goes on from that line.
    body += "<table style=\"border-collapse:collapse\">\n";
    // The grid's rows: one more than the matrix has (the header row), each
    // ended by "!" after its last cell.
    for (std::int32_t row = 0; k < lines.size() && !lines[k].starts_with(kMatrix) &&
                               (m < 0 || row <= m) && lines[k].find('!') != std::string::npos;
         ++row, ++k) {
      body += "<tr>";
      std::string_view rest = lines[k];
      for (std::int32_t col = 0; !rest.empty(); ++col) {
        const std::size_t bang = rest.find('!');
        // Whatever follows the last "!" of a row is dropped.
        if (bang == std::string_view::npos) break;
        const std::string cell = Trimmed(rest.substr(0, bang));
        rest.remove_prefix(bang + 1);
        const bool header = row == 0 || col == 0;
        std::string style = "padding:2px 8px;text-align:right;border:1px solid #999";
        // Focus numbers count the header row and column as 0, so focus (1, 2) marks the matrix
        // element in row 1, column 2.
        if (row == fr && col == fc && !header) style += ";font-weight:bold;background:#ffd";
        const char* tag = header ? "th" : "td";
        body += std::string("<") + tag + " style=\"" + style + "\">" + HtmlEscaped(cell) + "</" +
                tag + ">";
      }
      body += "</tr>\n";
    }
    body += "</table>\n";
  }
  flushStray();
  return HtmlDocument(title, body);
}

}  // namespace zv
