#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace nyx {

// The frame moved (and, if it is larger, shrunk) so that it lies within the screen's
// available area; a frame that fits already is returned as it is.
QRect FitOnScreen(const QRect& frame, const QRect& available);

// The room a window manager's title bar and borders are assumed to take around a window it has
// not framed yet: the style's title bar and thin borders, which errs towards the screen.
QMargins UnframedMargins(const QWidget& window);

// Opens the window where it was placed when it fits on the screen; at large scale factors or on
// small screens it is moved (and shrunk) into the screen's available area.
void PlaceOnScreen(QWidget& window);
// Places the window again, for a few seconds, whenever the window manager's frame has moved it
// off the screen.
void PlaceOnScreenOnceFramed(QWidget& window, int tries);

}  // namespace nyx
