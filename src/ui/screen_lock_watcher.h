#pragma once

#include <QObject>

namespace nyx {

// Hears the desktop's screen saver on the session bus (the freedesktop.org, GNOME and MATE
// interfaces, whichever the desktop offers) and raises Locked() when the screen locks. Without
// a session bus, or in a build without Qt's D-Bus module, it never does; nothing else changes.
class TScreenLockWatcher final : public QObject {
    Q_OBJECT

  public:
    explicit TScreenLockWatcher(QObject* parent = nullptr);
    // Whether the session bus was there to listen on.
    bool Listening() const { return listening_; }

  signals:
    void Locked();

  private slots:
    void ActiveChanged(bool active);

  private:
    bool listening_ = false;
};

}  // namespace nyx
