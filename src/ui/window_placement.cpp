#include "ui/window_placement.h"

#include <algorithm>

namespace nyx {

QRect FitOnScreen(const QRect& frame, const QRect& available) {
    if (available.contains(frame)) return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(),
                               available.left() + available.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(),
                              available.top() + available.height() - fitted.height()));
    return fitted;
}

}  // namespace nyx
