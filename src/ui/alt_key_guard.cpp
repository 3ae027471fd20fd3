#include "ui/alt_key_guard.h"

#include <QKeyEvent>

namespace nyx {

bool AltKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)) {
        return true;  // swallowed: AltGr arrives without the Alt modifier and still types
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace nyx
