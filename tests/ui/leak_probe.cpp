// Leaks on purpose, from a slot run by the window's event loop with the window built, under the
// window's leak check: the suppressions of system libraries must not hide a leak of ours, whose
// stack runs through Qt's libraries and the event loop's.
#include <QApplication>
#include <QTimer>

#include "ui/dialogs.h"
#include "ui/main_form.h"

namespace {

[[gnu::noinline]] void LeakOnPurpose() {
    char* volatile leaked = new char[4242];
    leaked[0] = 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication app(argc, argv);
    nyx::QtDialogs dialogs;
    nyx::TMainForm main_form(dialogs);
    main_form.show();
    QTimer::singleShot(0, [&app] {
        LeakOnPurpose();
        app.quit();
    });
    return app.exec();
}
