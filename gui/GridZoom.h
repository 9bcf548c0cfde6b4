#pragma once
// The projector zoom: every grid of the program shown larger (fonts, cells,
// lines), for display only. Documents, files and protocols keep their sizes
// in the grid's own pixels; a window's client size in the document stays
// what it is, and the window on the screen is that size times the zoom, so
// a window fitted to its grid stays fitted when the zoom changes. Ctrl+Plus
// and Ctrl+Minus step through the zoom levels, Ctrl+0 returns to 100 %; the
// level is kept in the program's settings ("GridZoomPercent").
//
// The zoom never goes below 100 %: a length in grid pixels taken to the
// screen and back (rounded both ways) is then the length it was, so that
// showing a window never changes the document's size.

#include <QKeySequence>
#include <QList>
#include <array>
#include <functional>

class QSettings;
class QWidget;

namespace zv {

inline constexpr const char* GridZoomKey = "GridZoomPercent";
inline constexpr std::array<int, 8> GridZoomLevels = {100, 125, 150, 175, 200, 250, 300, 400};

// The zoom of every grid, in percent and as a factor.
int GridZoomPercent();
double GridZoom();
// Sets the zoom to the nearest level (100 % for a value no level is near);
// remembered in the settings given to RememberGridZoom. Returns whether it changed.
bool SetGridZoomPercent(int percent);
// The level after (step +1) or before (-1) the present one, or 100 % (0).
int SteppedGridZoom(int step);
// Reads the zoom of the settings; later changes are written there (the
// settings must outlive the program's windows; nullptr: not remembered).
void RememberGridZoom(QSettings* settings);

// A length in grid pixels on the screen, and back.
int Zoomed(int gridPixels);
int Unzoomed(int screenPixels);
// The largest length in grid pixels whose zoomed length fits the screen pixels.
int UnzoomedWithin(int screenPixels);

// The keys of the zoom: larger, smaller, back to 100 %.
QList<QKeySequence> ZoomInKeys();
QList<QKeySequence> ZoomOutKeys();
QKeySequence ZoomResetKeys();

// Installs the three keys on the main window; changed runs after the zoom
// changed (the frame brings its windows and grids in line).
void InstallZoomKeys(QWidget& window, std::function<void()> changed);

}  // namespace zv
