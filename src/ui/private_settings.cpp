#include "ui/private_settings.h"

#include <QSettings>

namespace nyx {

void KeepNoToolkitSettings() {
    // No folder can be made below a character device, so QSettings reads nothing and its
    // writes fail quietly.
    const QString nowhere = QStringLiteral("/dev/null");
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
        QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
}

}  // namespace nyx
