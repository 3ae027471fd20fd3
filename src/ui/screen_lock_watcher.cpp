/*
 * Subscribes to the screen savers' D-Bus signal when constructed and turns each report of an
 * active screen saver into Locked().
 */
#include "ui/screen_lock_watcher.h"

#ifdef NYX_HAVE_QTDBUS
#include <QDBusConnection>
#endif

namespace nyx {

TScreenLockWatcher::TScreenLockWatcher(QObject* parent) : QObject(parent) {
#ifdef NYX_HAVE_QTDBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Returning here leaves listening_ false.
    if (!bus.isConnected()) return;
    // The screen savers' signal, from whichever service sends it.
    const struct {
        const char* path;
        const char* interface;
    } sources[] = {{"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
                   {"/ScreenSaver", "org.freedesktop.ScreenSaver"},
                   {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
                   {"/org/mate/ScreenSaver", "org.mate.ScreenSaver"}};
    for (const auto& source : sources) {
        // The empty service name accepts the signal from any sender. All four sources are tried,
        // and one successful subscription is enough for listening_.
        listening_ |= bus.connect(QString(), QString::fromLatin1(source.path),
                                  QString::fromLatin1(source.interface),
                                  QStringLiteral("ActiveChanged"), this, SLOT(ActiveChanged(bool)));
    }
#endif
}

// The signal also comes with false when the screen saver ends, which is ignored.
void TScreenLockWatcher::ActiveChanged(bool active) {
    if (active) emit Locked();
}

}  // namespace nyx
