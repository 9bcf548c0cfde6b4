#include "GridColours.h"

#include <QApplication>
#include <QEvent>

namespace zv {

namespace {

// The colour a fraction t of the way from a to b.
QColor Blend(const QColor& a, const QColor& b, double t) {
  // Whole 8-bit channels, as the screen shows them.
  auto mix = [t](int x, int y) { return qRound(x + (y - x) * t); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

GridColours Designed() {
  GridColours c;
  c.cell = QColor(255, 255, 255);
  c.text = QColor(0, 0, 0);
  c.fixed = kHeaderColor;
  c.line = QColor(192, 192, 192);
  c.fixedLine = QColor(96, 96, 96);
  c.highlight = QColor(0, 0, 128);
  c.highlightText = QColor(255, 255, 255);
  c.marked = kMarkedLine;
  c.basicMark = QColor(255, 0, 0);
  c.structureZero = kStructureZero;
  c.structureSelected = kStructureSelected;
  c.structureNonZero = kStructureNonZero;
  c.documentArea = QColor(128, 128, 128);
  return c;
}

GridColours Dark(const QPalette& palette) {
  GridColours c;
  c.cell = palette.color(QPalette::Active, QPalette::Base);
  c.text = palette.color(QPalette::Active, QPalette::Text);
  if (c.text.lightnessF() - c.cell.lightnessF() < 0.5) {
    // A palette whose base is not much darker than its text: the grid takes
    // a dark ground of its own, so that the text stays readable.
    c.cell = QColor(36, 36, 36);
    c.text = QColor(230, 230, 230);
  }
  // Headers and lines a step towards the text, as the silver and the dark
  // grey are from the white cells in the light colours.
  c.fixed = Blend(c.cell, c.text, 0.22);
  c.line = Blend(c.cell, c.text, 0.22);
  c.fixedLine = Blend(c.cell, c.text, 0.6);
  c.highlight = palette.color(QPalette::Active, QPalette::Highlight);
  c.highlightText = palette.color(QPalette::Active, QPalette::HighlightedText);
  if (qAbs(c.highlight.lightnessF() - c.highlightText.lightnessF()) < 0.35) {
    c.highlight = QColor(38, 79, 160);
    c.highlightText = QColor(255, 255, 255);
  }
  // A dark yellow the light text reads on; the underline a red that stands
  // out of the dark cells and of the yellow.
  c.marked = QColor(120, 108, 0);
  c.basicMark = QColor(255, 72, 72);
  c.structureZero = c.cell;
  c.structureSelected = QColor(48, 96, 255);
  c.structureNonZero = c.text;
  c.documentArea = Blend(palette.color(QPalette::Active, QPalette::Window), QColor(0, 0, 0), 0.35);
  return c;
}

// Hears the application's palette changes (sent to the application itself).
class PaletteFollower : public QObject {
 public:
  PaletteFollower(QObject& owner, std::function<void()> changed)
      : QObject(&owner), changed_(std::move(changed)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && changed_)
      changed_();
    return false;
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

void FollowPalette(QObject& owner, std::function<void()> changed) {
  new PaletteFollower(owner, std::move(changed));
}

bool IsDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Active, QPalette::Window).lightnessF() <
         palette.color(QPalette::Active, QPalette::WindowText).lightnessF();
}

GridColours GridColoursFor(const QPalette& palette) {
  return IsDarkPalette(palette) ? Dark(palette) : Designed();
}

const GridColours& CurrentGridColours() {
  static qint64 key = -1;
  static GridColours colours = Designed();
  const QPalette palette = QApplication::palette();
  if (palette.cacheKey() != key) {
    key = palette.cacheKey();
    colours = GridColoursFor(palette);
  }
  return colours;
}

}  // namespace zv
