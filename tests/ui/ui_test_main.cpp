#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QTest>

#include "support/temp_dir.h"
#include "ui/private_settings.h"

// The window tests run on Qt's offscreen platform, as the program sets itself up: with the
// toolkit's own settings kept nowhere. HOME and XDG_CONFIG_HOME point into a folder of this run
// so a test can see that nothing is written there. No session bus is used or started, whatever
// the desktop the tests run on.
int main(int argc, char** argv) {
    const nyx::test::TempDir home;  // a new folder of this run, removed at the end
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    nyx::KeepNoToolkitSettings();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // What Qt lets go of only in a running event loop goes as it would in the program, not at
    // exit as leaks: a line edit's clear button fades in an animation of no parent, which ends
    // (and deletes itself later) at its next step once the button is gone.
    QTest::qWait(250);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
