// The window opening a large note, on Qt's offscreen platform: how long it takes, the longest
// time the window's events waited meanwhile, and the memory it took beyond what it held before,
// against the text's UTF-16 size.
//
//   QT_QPA_PLATFORM=offscreen build/bench/note_window_bench [MiB of text, 50 unless given]
//       [one-line]
// With one-line the same text has no line breaks: one line of MiB / 2 million characters.
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fileops/note_file.h"
#include "ui/dialogs.h"
#include "ui/main_form.h"

namespace {

// Dialogs that answer nothing: the bench asks no questions.
class QuietDialogs final : public nyx::IDialogs {
  public:
    QStringList OpenFiles(QWidget*, const QString&, int&, const QString&, bool) override {
        return {};
    }
    QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    void Inform(QWidget*, const QString&) override {}
    void Warn(QWidget*, const QString&, const QString&) override {}
    bool Confirm(QWidget*, const Question&) override { return false; }
    Answer AskYesNoCancel(QWidget*, const QString&) override { return Answer::Cancel; }
    bool ShowError(QWidget*, const QString&) override { return false; }
    bool RetypePassword(QWidget*, const QString&, nyx::Secret&) override { return false; }
    bool ShowPassphrase(QWidget*, const nyx::Secret&) override { return false; }
    bool AskLineNumber(QWidget*, int, int, int&) override { return false; }
};

// Kibibytes of /proc/self/status's field (VmRSS, VmHWM).
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field) + 1, nullptr, 10);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const long mib = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 50;
    const bool one_line = argc > 2 && std::strcmp(argv[2], "one-line") == 0;
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);  // as the program sets it
    QApplication app(argc, argv);
    QuietDialogs dialogs;
    nyx::TMainForm form(dialogs);
    form.show();
    char folder[] = "/tmp/nyx_note_bench_XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    const std::string path = std::string(folder) + "/large.nyx";
    const nyx::Secret password("crane-amused-hazard-monsoon-thrift-outfit");
    std::size_t units = 0;
    {
        std::u16string text;
        const std::u16string line = one_line ? u"a line of a large note, with some words on it "
                                             : u"a line of a large note, with some words on it\n";
        while (text.size() * 2 < static_cast<std::size_t>(mib) << 20) text += line;
        units = text.size();
        nyx::SaveNote(path, text, password);
    }
    QApplication::processEvents();
    // The peak from here on: /proc/self/clear_refs resets VmHWM to the present size.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    // The field is filled as a user would type it.
    for (QWidget* w : form.findChildren<QWidget*>("pwEdit")) {
        w->setFocus();
        for (const char c : std::string(password.view())) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(w, &key);
        }
    }
    QElapsedTimer since_event, whole;
    qint64 longest_wait = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest_wait = std::max(longest_wait, since_event.restart()); });
    ticker.start(0);
    since_event.start();
    whole.start();
    form.OpenInEditor(QString::fromStdString(path));
    const qint64 took = whole.elapsed();
    longest_wait = std::max(longest_wait, since_event.elapsed());
    ticker.stop();
    const long peak = StatusKiB("VmHWM:");
    const double utf16_mib = units * 2 / 1048576.0;
    std::printf("note of %.1f MiB of UTF-16 text (%zu code units%s)\n", utf16_mib, units,
                one_line ? ", one line" : ", lines of 47");
    std::printf("open took %.2f s; the window's events waited at most %lld ms\n", took / 1000.0,
                static_cast<long long>(longest_wait));
    std::printf("memory: %.1f MiB before, peak %.1f MiB: %.2f x the text's UTF-16 size added\n",
                before / 1024.0, peak / 1024.0, (peak - before) / 1024.0 / utf16_mib);
    std::remove(path.c_str());
    ::rmdir(folder);
    return 0;
}
