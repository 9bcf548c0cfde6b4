#pragma once
// Reports a student hands in and a teacher pastes into lecture notes: a
// matrix, its factors or a worked exercise (every state of the step history
// and the step between) as LaTeX (amsmath) or as an HTML table, and a
// protocol file as one HTML page.
//
// A matrix is written as its grid shows it: the numbers with the grid's
// texts, or p/q where the fraction text finds a fraction (and it is no
// longer than the decimal text); a right-hand part follows a vertical rule,
// the relation column between two; the objective row of a simplex tableau
// follows a horizontal rule, with "→ min" or "→ max" after the table. HTML
// is UTF-8 with inline styles only (they survive a paste), no scripts.

#include <string>
#include <string_view>

namespace zv {

class TMassiv;
class TMatrix;

// How to write one store: the tableau's flags of the document it belongs to.
struct TExportShape {
  bool Simplex = false;
  bool Minimize = true;
};
TExportShape ShapeOf(const TMatrix& document);

// A matrix as a LaTeX formula (math mode): a bmatrix, or, with a right-hand
// part, a simplex objective row or more than ten columns, an array between
// \left[ and \right] with the rules.
std::string MatrixLatex(const TMassiv& store, TExportShape shape = {});
// A matrix as an HTML table element.
std::string MatrixHtml(const TMassiv& store, TExportShape shape = {});

// A step description in LaTeX (text mode): the notation in math, the words
// in \text.
std::string StepLatex(std::string_view step);

// The document's matrix, "\[ A = ... \]" (the header's name first when it
// has one), and the same as an HTML fragment.
std::string DocumentLatex(const TMatrix& document);
std::string DocumentHtml(const TMatrix& document);

// The worked exercise: every state of the document's step history and,
// between two states, the step that led from one to the other. Body only
// (to paste into a document) or a whole document.
std::string HistoryLatexBody(const TMatrix& document);
std::string HistoryHtmlBody(const TMatrix& document);

// Whole documents around a body: LaTeX with amsmath and Russian (T2A,
// babel), HTML5 with its character set and title.
std::string LatexDocument(std::string_view body);
std::string HtmlDocument(std::string_view title, std::string_view body);

// HTML text with &, <, > and " escaped.
std::string HtmlEscaped(std::string_view text);

// One HTML page with a table per record of a protocol file's bytes (code
// page 1251, CR LF): the caption, the size and the focused element above
// each table, the grid's header row and column as table headers, the focused
// element marked. Lines that are no part of a record are shown as they are.
std::string ProtocolHtml(std::string_view bytes, std::string_view title);

}  // namespace zv
