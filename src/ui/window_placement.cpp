/*
 * Computes where a window may stand: one function clamps a frame into the available area, the
 * other estimates the frame's thickness.
 */
#include "ui/window_placement.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace nyx {

QRect FitOnScreen(const QRect& frame, const QRect& available) {
    if (available.contains(frame)) return frame;
    // Shrinking comes first, since std::clamp needs an upper bound not below the lower one.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    // Uses left + width because QRect::right() is one less. On a 1920 wide area a 400 wide frame
    // at 1800 moves to 1520.
    fitted.moveLeft(std::clamp(fitted.left(), available.left(),
                               available.left() + available.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(),
                              available.top() + available.height() - fitted.height()));
    return fitted;
}

QMargins UnframedMargins(const QWidget& window) {
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QMargins(4, title + 4, 4, 4);
}

}  // namespace nyx
