#pragma once
// The colours of the grids and the document area. With a light palette (the
// system's default) they are the designed ones, whatever the palette holds:
// white cells, silver header cells and lines, dark lines around the
// headers, navy selection, yellow marked lines, the red underlines of the
// basic variables, and the structure view's white, blue, yellow and black.
// With a dark palette (its window darker than its text) the same roles take
// colours of the palette's kind: dark cells with light text, headers a step
// lighter, marked lines a dark yellow, the structure view's non-zero
// elements light on the dark cells, the underlines still red, so that every
// mark keeps its meaning and stays distinct.

#include <QColor>
#include <QPalette>
#include <functional>

class QObject;

namespace zv {

// The designed colours of a matrix document's own painting (the light ones).
inline const QColor kStructureZero(255, 255, 255);
inline const QColor kStructureSelected(0, 0, 255);
inline const QColor kMarkedLine(255, 255, 0);
inline const QColor kStructureNonZero(0, 0, 0);
inline const QColor kHeaderColor(192, 192, 192);

struct GridColours {
  QColor cell;               // an element's cell, the grid's ground
  QColor text;               // every text of the grid, the focus rectangle
  QColor fixed;              // header cells
  QColor line;               // lines between element cells
  QColor fixedLine;          // lines around header cells
  QColor highlight;          // the selected block (text view)
  QColor highlightText;      // texts in the selected block
  QColor marked;             // cells of marked lines
  QColor basicMark;          // the double underline of a basic variable
  QColor structureZero;      // structure view: a zero element
  QColor structureSelected;  // ... a zero element in the selected block
  QColor structureNonZero;   // ... an element that is not zero
  QColor documentArea;       // behind the windows of the frame
};

// Whether the palette is a dark one: its window darker than its window text.
bool IsDarkPalette(const QPalette& palette);
// The colours for the palette.
GridColours GridColoursFor(const QPalette& palette);
// The colours for the application's palette now (made again when it changed).
const GridColours& CurrentGridColours();
// Runs changed after every change of the application's palette, as long as
// owner lives.
void FollowPalette(QObject& owner, std::function<void()> changed);

}  // namespace zv
