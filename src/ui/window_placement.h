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

}  // namespace nyx
