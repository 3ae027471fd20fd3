#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

#include "support/temp_dir.h"
#include "ui/private_settings.h"

// The window tests run on Qt's offscreen platform, as the program sets itself up: with the
// toolkit's own settings kept nowhere. HOME and XDG_CONFIG_HOME point into a folder of this run
// so a test can see that nothing is written there.
int main(int argc, char** argv) {
    const nyx::test::TempDir home;  // a new folder of this run, removed at the end
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    nyx::KeepNoToolkitSettings();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
