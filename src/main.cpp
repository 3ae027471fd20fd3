// Nyxpad L: the desktop program. nyxpad [--help | --version] [FILE...]: a note given opens
// once its password is entered; other files wait on the Encrypt / Decrypt tab.
#include <malloc.h>

#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "base/version.h"
#include "cipher/nx_rijndael.h"
#include "cipher/sha_compress.h"
#include "os/process_guard.h"
#include "text/utf8.h"
#include "ui/about_form.h"
#include "ui/button_pictures.h"
#include "ui/dialogs.h"
#include "ui/main_form.h"
#include "ui/nyx_application.h"
#include "ui/session_bus.h"
#include "ui/translations.h"
#include "ui/window_arguments.h"

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    nyx::OpenClosedStandardDescriptors();
    // Large blocks (a large note's document) get pages of their own, so that growing one is a
    // remapping, not a copy that holds the window for a tenth of a second.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    nyx::MakeProcessNonDumpable();
    const nyx::WindowArguments arguments = nyx::ParseWindowArguments(argc, argv);
    if (!arguments.error.empty()) {
        std::fprintf(stderr, "nyxpad: unknown option '%s'\nTry 'nyxpad --help'.\n",
                     nyx::PrintableText(arguments.error).c_str());
        return 2;
    }
    if (arguments.help || arguments.version) {
        // Answered on the terminal, with no display needed.
        if (arguments.help) std::fputs(nyx::WindowHelpText(), stdout);
        if (arguments.version) {
            std::printf("nyxpad (Nyxpad L) %s\n", nyx::kBuildVersion);
            // The code the cipher and hashes run on here, for bug reports.
            std::printf("AES: %s; SHA-256: %s; SHA-1: %s\n", nyx::TNX_rijndael::Implementation(),
                        nyx::Sha256Implementation(), nyx::Sha1Implementation());
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!HasDisplay()) {
        std::fputs(
            "Nyxpad L is a desktop program and needs a graphical display, but none is set "
            "(DISPLAY is empty).\nStart it from a desktop session, or use nyxpad-cli in a "
            "terminal.\n",
            stderr);
        return 1;
    }
    nyx::KeepSessionBusFromAutolaunching();
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);  // always on in Qt 6
#endif
    // Qt is given the program's name alone. A file named like one of Qt's options (a
    // -platformpluginpath that `nyxpad *` picks up in a folder someone else filled) must never
    // reach Qt as one: that option would load a library into the process that holds the password.
    // Qt's own settings come from its environment variables (QT_SCALE_FACTOR, ...).
    static char program_name[] = "nyxpad";
    static char* qt_argv[] = {program_name, nullptr};
    int qt_argc = 1;
    nyx::TNyxApplication app(qt_argc, qt_argv);
    QApplication::setApplicationName("nyxpad");
    QApplication::setApplicationVersion(nyx::kVersion);
    // Lets desktops match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(nyx::kAppId);
    QApplication::setWindowIcon(
        QIcon::fromTheme(nyx::kAppId, QIcon(nyx::ButtonPicture(nyx::Picture::AppIcon))));
    // The user's language, before the first window is made.
    nyx::InstallTranslations(app, QLocale::system(), nyx::TranslationFolders());
    nyx::QtDialogs dialogs;
    app.SetDialogs(&dialogs);
    nyx::TMainForm main_form(dialogs);
    nyx::TAboutForm about_form(&main_form);
    main_form.SetAboutForm(&about_form);
    main_form.TakeFiles(arguments.files);
    main_form.show();
    // SIGINT, SIGTERM, SIGHUP (a logout) and SIGQUIT: a batch running stops where no file is in
    // two places, then the program ends by the signal; a second signal ends it at once.
    nyx::StopSafelyOnInterrupt();
    QTimer interrupts;
    QObject::connect(&interrupts, &QTimer::timeout, [] {
        if (nyx::InterruptSignal() != 0) QCoreApplication::exit(1);
    });
    interrupts.start(100);
    app.exec();
    if (nyx::InterruptSignal() != 0) nyx::EndByInterruptSignal();
    return 0;
}
