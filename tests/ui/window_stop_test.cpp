// Stopping long work from the window: a batch ends after the file in hand and the window stays;
// a note being opened is given up and the text shown before comes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "fileops/note_file.h"
#include "ui/main_form_fixture.h"

namespace nyx {
namespace {

using test::Bytes;

class WindowStopTest : public MainFormTest {
  protected:
    QString Path(const char* name) { return QString::fromStdString(dir / name); }
    void PressEscape() {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &form, Qt::Key_Escape);
    }
};

// Stop (the button or Escape) lets the file in hand finish whole and names the files left; the
// window stays open and takes the next batch.
TEST_F(WindowStopTest, StopEndsTheBatchAfterTheFileInHand) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"button", [this] { Click("btnStop"); }}, {"Escape", [this] { PressEscape(); }}};
    for (const auto& [way, stop] : ways) {
        SCOPED_TRACE(way);
        const std::string w = dir / "w";
        std::filesystem::remove_all(w);
        std::filesystem::create_directory(w);
        const Bytes big = test::RandomTestBytes(24 << 20, 7);
        test::WriteFile(w + "/big.bin", big);
        test::WriteFile(w + "/later.txt", Bytes{'l'});
        test::WriteFile(w + "/last.txt", Bytes{'m'});
        TypePassword("pw");
        EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled()) << "nothing to stop yet";
        bool stop_was_enabled = false;
        // Stop once the first file is in hand (its line is in the log), as a user would.
        QTimer poll;
        const int lines_before = static_cast<int>(LogLines().size());
        QObject::connect(&poll, &QTimer::timeout, &form, [&, stop = stop] {
            if (!LogLines().mid(lines_before).join('\n').contains("Encrypting big.ova.nyx")) {
                return;
            }
            poll.stop();
            stop_was_enabled = Find<QPushButton>("btnStop")->isEnabled();
            stop();
        });
        poll.start(1);
        dialogs.open_answers.push_back(QStringList{QString::fromStdString(w + "/big.bin"),
                                                   QString::fromStdString(w + "/later.txt"),
                                                   QString::fromStdString(w + "/last.txt")});
        Click("btnEncrypt");
        EXPECT_TRUE(stop_was_enabled);
        EXPECT_EQ(test::Listing(w),
                  (std::vector<std::string>{"big.ova.nyx", "last.txt", "later.txt"}))
            << "the file in hand was finished; the others were left";
        const QStringList log = LogLines();
        ASSERT_GE(log.size(), 2);
        EXPECT_EQ(log[log.size() - 2],
                  "Stopped: 2 files were left as they were: [later.txt], [last.txt]");
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible()) << "Stop keeps the window";
        EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>("btnEncrypt")->isEnabled());
    }
}

// A note being opened is given up by Escape or the Cancel beside its progress; the editor keeps
// the text, title and flag it had.
TEST_F(WindowStopTest, OpeningANoteCanBeCancelled) {
    const std::string path = dir / "big.nyx";
    ASSERT_TRUE(SaveNote(path, std::u16string(4 << 20, u'x'), Secret("big note password")));
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Cancel button", [this] { Click("btnCancelOpen"); }},
        {"Escape", [this] { PressEscape(); }}};
    for (const auto& [way, cancel] : ways) {
        SCOPED_TRACE(way);
        Editor()->setPlainText("kept");
        Editor()->document()->setModified(true);
        const QString title = form.windowTitle();
        TypePassword("big note password");
        QTimer::singleShot(0, &form, [&, cancel = cancel] { cancel(); });
        form.OpenInEditor(QString::fromStdString(path));
        EXPECT_EQ(Editor()->toPlainText(), "kept");
        EXPECT_TRUE(Editor()->document()->isModified());
        EXPECT_EQ(form.windowTitle(), title);
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(LogLines().last().startsWith("Opening ")) << LogLines().last().toStdString();
    }
}

// A note larger than the bound is not read before the user says so; a sparse file of that size
// stands in for one.
TEST_F(WindowStopTest, ALargeNoteIsOpenedOnlyWhenTheUserSaysSo) {
    const std::string path = dir / "huge.nyx";
    test::WriteFile(path, test::Bytes{});
    std::filesystem::resize_file(path, TNoteEditor::kLargeNoteBytes + 2);
    Editor()->setPlainText("kept");
    TypePassword("pw");
    dialogs.confirm = false;
    form.OpenInEditor(QString::fromStdString(path));
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0].title, "Open Large Note?");
    EXPECT_TRUE(dialogs.confirmations[0].text.contains("512 MiB")) << "the bound is said";
    EXPECT_EQ(Editor()->toPlainText(), "kept");
}

}  // namespace
}  // namespace nyx
