#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "ui/private_settings.h"

// The window tests run on Qt's offscreen platform, as the program sets itself up: with the
// toolkit's own settings kept nowhere. HOME and XDG_CONFIG_HOME point into a folder of this run
// so a test can see that nothing is written there.
int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "nyx-ui-home-XXXXXX").string();
    const char* home = ::mkdtemp(pattern.data());
    if (home == nullptr) return 2;
    ::setenv("HOME", home, 1);
    ::setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    nyx::KeepNoToolkitSettings();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(home);
    return status;
}
