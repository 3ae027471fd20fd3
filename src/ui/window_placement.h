#pragma once

#include <QRect>

namespace nyx {

// The frame moved (and, if it is larger, shrunk) so that it lies within the screen's
// available area; a frame that fits already is returned as it is.
QRect FitOnScreen(const QRect& frame, const QRect& available);

}  // namespace nyx
