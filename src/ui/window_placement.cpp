#include "ui/window_placement.h"

#include <QScreen>
#include <QStyle>
#include <QTimer>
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

// Checks, every fifth of a second for tries times, that the window manager's frame lies on the
// screen, and places the window again when it does not. The window manager may frame and move
// the window more than once at the start, so one check is not enough. Only the frame's size is
// trusted (Qt may still take the window's inside for its frame's corner): the title bar and
// borders are laid around the inside, which is moved, when it must be, as the inside.
void PlaceOnScreenOnceFramed(QWidget& window, int tries) {
    QTimer::singleShot(200, &window, [&window, tries] {
        if (tries > 1) PlaceOnScreenOnceFramed(window, tries - 1);
        const QRect inside = window.geometry();
        QSize extra = window.frameGeometry().size() - inside.size();
        if (window.frameGeometry().isEmpty()) {
            // Qt 6 may report no frame at all for a while after a resize.
            const QMargins assumed = UnframedMargins(window);
            extra = QSize(assumed.left() + assumed.right(), assumed.top() + assumed.bottom());
        } else if (extra.width() <= 0 && extra.height() <= 0) {
            return;  // not framed yet
        }
        const QScreen* where = window.screen();
        if (where == nullptr) return;
        const int side = (extra.width() + 1) / 2;  // rounded up: a border may be half a point
        const int top = std::max(0, extra.height() - side);  // the title bar and a border
        const QRect frame(inside.x() - side, inside.y() - top, inside.width() + extra.width(),
                          inside.height() + extra.height());
        const QRect fitted = FitOnScreen(frame, where->availableGeometry());
        if (fitted == frame) return;
        window.setGeometry(fitted.x() + side, fitted.y() + top, fitted.width() - extra.width(),
                           fitted.height() - extra.height());
    });
}

// The window opens where it always has when it fits on the screen; at large scale factors
// or on small screens it is moved (and shrunk) into the screen's available area.
void PlaceOnScreen(QWidget& window) {
    const QScreen* where = window.screen();
    if (where == nullptr) return;
    QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(),
                     frame.right() - inside.right(), frame.bottom() - inside.bottom());
    if (frame == inside) {
        // Not framed by the window manager yet: allow room for a title bar and borders.
        margins = UnframedMargins(window);
        frame = frame.marginsAdded(margins);
    }
    const QRect fitted = FitOnScreen(frame, where->availableGeometry());
    if (fitted == frame) return;
    // The inside's place, not the frame's: before the window is framed, Qt cannot turn a
    // frame's place into the inside's and would put the inside where the frame was meant to
    // be, the title bar above the screen.
    window.setGeometry(fitted.marginsRemoved(margins));
}

}  // namespace nyx
