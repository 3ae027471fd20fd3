#pragma once

#include <QObject>

namespace nyx {

// Keeps Alt+key from typing into a text control. Menu mnemonics and shortcuts are matched
// before the key reaches the control; a combination nothing claims would otherwise insert its
// letter, and in the masked password field that letter would silently become part of the
// password.
class AltKeyGuard final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace nyx
