#pragma once
// The pictures of the tool buttons: the program's own vector icons (SVG, one
// family, drawn on a 20-pixel grid so that they are sharp at 20 pixels and at
// every whole multiple), or the desktop theme's standard icon where the
// command has one and the theme holds it. Both follow the palette: the
// outlines and the paper of our icons take the palette's button text and
// base colours, and a disabled button shows its picture in the palette's
// disabled text colour, faint where the picture is close to the button.

#include <QIcon>
#include <QString>

#include "MainUnit/Commands.h"

namespace zv {

// The size the pictures are drawn for (device-independent pixels).
inline constexpr int kButtonIconSize = 20;

// The button's icon; a null icon when the program has no picture of that name.
QIcon ButtonIcon(const TPicture& picture);

// The resource path of one of the program's own icons.
QString ButtonIconPath(const char* name);

}  // namespace zv
