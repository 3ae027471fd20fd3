/*
 * Keeps exceptions thrown by event handlers from leaving notify: EAbort is swallowed, while
 * another standard exception goes to the dialogs.
 */
#include "ui/nyx_application.h"

#include <QWidget>

#include "ui/dialogs.h"
#include "ui/main_form.h"
#include "ui/private_settings.h"
#include "ui/translations.h"

namespace nyx {

TNyxApplication::TNyxApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeepNoToolkitSettings();
}

bool TNyxApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAbort&) {
        return true;
    } catch (const std::exception& e) {
        if (dialogs_ != nullptr && dialogs_->ShowError(activeWindow(), ErrorText(e))) {
            // This is QCoreApplication::exit: it asks the event loop to end and then returns here.
            exit(1);
        }
        return true;
    }
}

}  // namespace nyx
