// The window's behaviours that used to lose or hide the user's text and files.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <set>

#include "ui/dialogs.h"
#include "ui/main_form_fixture.h"
#include "ui/window_placement.h"

namespace nyx {
namespace {

using test::Bytes;

class WindowTest : public MainFormTest {
  protected:
    QString Path(const std::string& name) { return QString::fromStdString(dir / name); }
    // A note saved with password under name, then a fresh editor.
    void SaveNoteAs(const std::string& name, const QString& password, const QString& text) {
        TypePassword(password);
        Editor()->insertPlainText(text);
        dialogs.save_answers.push_back(Path(name));
        Click("btnSaveEditor");
        ASSERT_TRUE(std::filesystem::exists(dir / name));
        Click("btnNew");
    }
};

TEST_F(WindowTest, AltLettersOpenMenusAndNeverTypeIntoThePasswordOrTheEditor) {
    QApplication::setActiveWindow(&form);
    TypePassword("pw");
    auto* password = Find<TPasswordEdit>("pwEdit");
    auto* file_menu = Find<QMenu>("mnuFile");
    password->setFocus();
    QTest::keyClick(password, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(file_menu->isVisible()) << "Alt+F opens the File menu";
    file_menu->hide();
    for (QWidget* target : {static_cast<QWidget*>(password), static_cast<QWidget*>(Editor())}) {
        target->setFocus();
        for (const Qt::Key key : {Qt::Key_Z, Qt::Key_Q, Qt::Key_1, Qt::Key_Space}) {
            QTest::keyClick(target, key, Qt::AltModifier);
            QTest::keyClick(target, key, Qt::AltModifier | Qt::ShiftModifier);
        }
        for (QMenu* menu : form.findChildren<QMenu*>()) menu->hide();
    }
    EXPECT_EQ(password->Password().view(), "pw");
    EXPECT_TRUE(Editor()->toPlainText().isEmpty());
    EXPECT_EQ(form.windowTitle(), "Nyxpad L V1.0 - Untitled (not modified) ");

    // Every menu and entry has a mnemonic of its own within its menu; the captions read as
    // before.
    const std::map<QString, QStringList> captions = {
        {"mnuFile",
         {"New", "Open Encrypted Text File", "Save", "Save As", "Close File", "", "Encrypt File",
          "Decrypt File", "Secure Delete", "", "Exit"}},
        {"mnuOptions",
         {"Encrypt File Names", "", "Generate Passphrase", "Forget Password", "Lock When Idle", "",
          "About"}}};
    std::set<QChar> bar_keys;
    for (const auto& [name, expected] : captions) {
        QMenu* menu = Find<QMenu>(name.toLatin1().constData());
        const QString title = menu->title();
        ASSERT_TRUE(title.contains('&'));
        EXPECT_TRUE(bar_keys.insert(title[title.indexOf('&') + 1].toLower()).second)
            << title.toStdString();
        std::set<QChar> keys;
        QStringList shown;
        for (QAction* action : menu->actions()) {
            QString text = action->text();
            if (!action->isSeparator()) {
                ASSERT_TRUE(text.contains('&')) << text.toStdString();
                EXPECT_TRUE(keys.insert(text[text.indexOf('&') + 1].toLower()).second)
                    << text.toStdString();
            }
            shown << text.remove('&');
        }
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(WindowTest, BatchEncryptionAsksForThePasswordOnceMore) {
    const Bytes content{'d', 'a', 't', 'a'};
    test::WriteFile(dir / "a.txt", content);
    TypePassword("pw");

    dialogs.retyped = {"pv"};  // mistyped the second time
    dialogs.open_answers.push_back({Path("a.txt")});
    Click("btnEncrypt");
    EXPECT_EQ(dialogs.informed, QStringList{"The passwords do not match."});
    EXPECT_TRUE(dialogs.opened_with.isEmpty()) << "nothing chosen, nothing encrypted";
    EXPECT_EQ(test::ReadFile(dir / "a.txt"), content);

    dialogs.retyped.clear();  // Cancel: nothing happens, nothing is said
    Click("btnEncrypt");
    EXPECT_EQ(dialogs.informed.size(), 1);
    EXPECT_TRUE(dialogs.opened_with.isEmpty());

    dialogs.retyped = {"pw"};
    Click("btnEncrypt");
    EXPECT_TRUE(std::filesystem::exists(dir / "a.gkg.nyx"));
    EXPECT_EQ(dialogs.retype_questions, 3);

    // Confirmed once, not asked again until the field changes.
    test::WriteFile(dir / "b.txt", content);
    dialogs.open_answers.push_back({Path("b.txt")});
    Click("btnEncrypt");
    EXPECT_EQ(dialogs.retype_questions, 3);
    EXPECT_TRUE(std::filesystem::exists(dir / "b.gkg.nyx"));
    QTest::keyClick(Find<TPasswordEdit>("pwEdit"), Qt::Key_X);
    dialogs.retyped.clear();
    Click("btnEncrypt");
    EXPECT_EQ(dialogs.retype_questions, 4);
}

// A PDF that does not decrypt to "%PDF-" is decrypted only when the user says so.
TEST_F(WindowTest, AFileThatDoesNotDecryptToItsTypeIsDecryptedOnlyWhenAsked) {
    Bytes pdf{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'};
    pdf.resize(2000, 'x');
    test::WriteFile(dir / "report.pdf", pdf);
    TypePassword("right");
    dialogs.retyped = {"right"};
    dialogs.open_answers.push_back({Path("report.pdf")});
    Click("btnEncrypt");
    ASSERT_TRUE(std::filesystem::exists(dir / "report.cqs.nyx"));
    const Bytes container = test::ReadFile(dir / "report.cqs.nyx");

    QTest::keyClick(Find<TPasswordEdit>("pwEdit"), Qt::Key_X);  // now wrong
    dialogs.open_answers.push_back({Path("report.cqs.nyx")});
    Click("btnDecryptFiles");
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0].title, "Decrypt Anyway?");
    EXPECT_TRUE(dialogs.confirmations[0].text.contains("PDF"));
    EXPECT_EQ(dialogs.confirmations[0].safe, "Keep the container");
    EXPECT_EQ(test::ReadFile(dir / "report.cqs.nyx"), container) << "the safe answer keeps it";
    EXPECT_FALSE(std::filesystem::exists(dir / "report.pdf"));

    dialogs.confirm = true;
    dialogs.open_answers.push_back({Path("report.cqs.nyx")});
    Click("btnDecryptFiles");
    EXPECT_EQ(dialogs.confirmations.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir / "report.pdf"));
    EXPECT_NE(test::ReadFile(dir / "report.pdf"), pdf);
}

TEST_F(WindowTest, ANewNoteAsksForThePasswordOnceMoreAnOpenedOneDoesNot) {
    const QString text = "a note long enough to prove its password";
    TypePassword("pw");
    Editor()->insertPlainText(text);
    dialogs.retyped = {"wp"};
    Click("btnSaveEditor");
    EXPECT_EQ(dialogs.informed, QStringList{"The passwords do not match."});
    EXPECT_TRUE(dialogs.save_proposals.isEmpty()) << "asked before the save dialog";
    EXPECT_TRUE(test::Listing(dir.path()).empty());

    dialogs.retyped = {"pw"};
    dialogs.save_answers.push_back(Path("n.nyx"));
    Click("btnSaveEditor");
    ASSERT_TRUE(std::filesystem::exists(dir / "n.nyx"));
    EXPECT_EQ(dialogs.retype_questions, 2);

    // A password that opened a note cleanly is known: saving it again or elsewhere asks nothing.
    Click("btnNew");
    TypePassword("pw");
    dialogs.retyped.clear();
    dialogs.open_answers.push_back({Path("n.nyx")});
    Click("btnOpenEditor");
    ASSERT_EQ(Editor()->toPlainText(), text);
    Editor()->insertPlainText("more ");
    Click("btnSaveEditor");
    dialogs.save_answers.push_back(Path("copy.nyx"));
    Trigger("MenuSaveAs");
    EXPECT_TRUE(std::filesystem::exists(dir / "copy.nyx"));
    EXPECT_EQ(dialogs.retype_questions, 2);

    // A text too short for the check to tell (a wrong password's garbage of 4 characters may
    // pass it) proves nothing: the next save asks.
    Click("btnNew");
    Editor()->insertPlainText("text");
    dialogs.save_answers.push_back(Path("short.nyx"));
    Trigger("MenuSaveAs");
    ASSERT_TRUE(std::filesystem::exists(dir / "short.nyx"));
    Click("btnNew");
    TypePassword("pw");
    dialogs.open_answers.push_back({Path("short.nyx")});
    Click("btnOpenEditor");
    ASSERT_EQ(Editor()->toPlainText(), "text");
    dialogs.retyped = {"pw"};
    Click("btnSaveEditor");
    EXPECT_EQ(dialogs.retype_questions, 3);
}

// Close (button, Exit, window manager) and New ask about modified text, as Close File does.
TEST_F(WindowTest, UnsavedTextIsNeverDiscardedWithoutAQuestion) {
    using Answer = IDialogs::Answer;
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"window manager", [this] { form.close(); }},
        {"Close button", [this] { Click("btnExit"); }},
        {"Exit", [this] { Trigger("mnuClose"); }},
        {"New", [this] { Click("btnNew"); }}};
    TypePassword("pw");
    int saved = 0;
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        form.show();
        Editor()->setPlainText(QString());
        QTest::keyClicks(Editor(), "draft");
        dialogs.questions.clear();

        dialogs.yes_no_cancel = Answer::Cancel;
        act();
        EXPECT_EQ(dialogs.questions,
                  QStringList{"Save changes to " + form.CurrentFileName() + "?"});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Editor()->toPlainText(), "draft");

        // Yes, then the save dialog cancelled: nothing was saved, so the text stays.
        dialogs.yes_no_cancel = Answer::Yes;
        act();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Editor()->toPlainText(), "draft");

        // Yes and saved: then the window closes (or the editor is cleared).
        const QString file = Path("saved" + std::to_string(++saved) + ".nyx");
        dialogs.save_answers.push_back(file);
        act();
        EXPECT_TRUE(std::filesystem::exists(file.toStdString()));
        const bool is_new = std::string(way) == "New";
        EXPECT_EQ(form.isVisible(), is_new);
        if (is_new) {
            EXPECT_TRUE(Editor()->toPlainText().isEmpty());
        }

        // No: given up as the user said.
        form.show();
        QTest::keyClicks(Editor(), "scrap");
        dialogs.yes_no_cancel = Answer::No;
        act();
        EXPECT_EQ(form.isVisible(), is_new);
        Click("btnNew");
    }
}

// A note opened with a wrong password: a warning the user sees, a question whose default keeps
// the note, and even a wrong decision loses nothing, as the version on disk goes to the trash.
TEST_F(WindowTest, ANoteOpenedWithAWrongPasswordIsWarnedAboutAndNeverLost) {
    SaveNoteAs("n.nyx", "right", "a short note");
    const Bytes saved = test::ReadFile(dir / "n.nyx");
    TypePassword("wrong");
    dialogs.open_answers.push_back({Path("n.nyx")});
    Click("btnOpenEditor");
    ASSERT_TRUE(LogLines().last().startsWith("WARNING")) << LogLines().last().toStdString();
    ASSERT_EQ(dialogs.warnings.size(), 1) << "shown, not only logged";
    EXPECT_TRUE(dialogs.warnings[0].startsWith("Wrong Password?: "));
    EXPECT_TRUE(dialogs.warnings[0].contains(Path("n.nyx")));

    Editor()->insertPlainText("x");
    Click("btnSaveEditor");
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    const IDialogs::Question& question = dialogs.confirmations[0];
    EXPECT_EQ(question.title, "Replace Note?");
    EXPECT_TRUE(question.text.contains(Path("n.nyx")));
    EXPECT_EQ(question.action, "Replace the note");
    EXPECT_EQ(question.safe, "Keep the note");
    EXPECT_EQ(test::ReadFile(dir / "n.nyx"), saved) << "the safe answer keeps it";
    dialogs.save_answers.push_back(Path("n.nyx"));
    Trigger("MenuSaveAs");
    EXPECT_EQ(dialogs.confirmations.size(), 2u) << "Save As onto the same file asks too";
    EXPECT_EQ(test::ReadFile(dir / "n.nyx"), saved);

    dialogs.confirm = true;
    Click("btnSaveEditor");
    EXPECT_NE(test::ReadFile(dir / "n.nyx"), saved);
    EXPECT_EQ(test::ReadFile(dir / "data/Trash/files/n.nyx"), saved)
        << "the note as it was is in the trash";
    // Saved again in this run, it is replaced in place: one version in the trash.
    Editor()->insertPlainText("y");
    Click("btnSaveEditor");
    EXPECT_EQ(test::Listing(dir / "data/Trash/files"), std::vector<std::string>{"n.nyx"});
}

TEST_F(WindowTest, AllFilesFiltersShowFilesWithoutADot) {
    test::WriteFile(dir / "README", Bytes{'r'});
    TypePassword("pw");
    Click("btnOpenEditor");
    Click("btnEncrypt");
    Click("btnDecryptFiles");
    Click("btnSecureDelete");
    ASSERT_EQ(dialogs.opened_with.size(), 4);
    for (const QString& filter : dialogs.opened_with) {
        const QStringList parts = filter.split('|');
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            if (parts[i].contains("All")) {
                EXPECT_EQ(parts[i + 1], "*") << filter.toStdString();
            }
        }
        // Qt takes the patterns from the last parentheses of each filter.
        for (const QString& shown : QtNameFilters(filter)) {
            if (shown.contains("All")) {
                EXPECT_TRUE(shown.endsWith(" (*)")) << shown.toStdString();
            }
        }
    }
    EXPECT_EQ(QtNameFilters("All Files (*.*)|*"), QStringList{"All Files (*.*) (*)"});
}

TEST_F(WindowTest, EditorShowsScrollBarsForLongText) {
    Editor()->setPlainText(QString(2000, 'x') + QString(500, '\n'));
    QTest::qWait(50);  // the scroll bars are laid out from queued events
    EXPECT_TRUE(Editor()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Editor()->verticalScrollBar()->isVisible());
    EXPECT_EQ(Editor()->lineWrapMode(), QPlainTextEdit::NoWrap) << "long lines stay whole";
    Editor()->setPlainText("short");
    QTest::qWait(50);
    EXPECT_FALSE(Editor()->verticalScrollBar()->isVisible()) << "shown only when needed";
}

TEST_F(WindowTest, RestoringTheWindowKeepsItsTab) {
    auto* tabs = Find<QTabWidget>("PageControl1");
    EXPECT_EQ(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(2);
    form.showMinimized();
    form.showNormal();
    form.hide();
    form.show();
    EXPECT_EQ(tabs->currentIndex(), 2);
}

TEST_F(WindowTest, WindowOpensWithinTheScreen) {
    // The offscreen screen is 800 x 600: the window's place at (635, 287) does not fit.
    const QRect available = form.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form.frameGeometry()))
        << form.frameGeometry().x() << "," << form.frameGeometry().y();

    const QRect screen(0, 0, 1280, 1024);
    const std::tuple<QRect, QRect> cases[] = {
        {QRect(635, 287, 550, 400), QRect(635, 287, 550, 400)},    // fits: kept
        {QRect(635, 287, 1100, 800), QRect(180, 224, 1100, 800)},  // scale 2: moved in
        {QRect(635, 287, 1400, 1100), QRect(0, 0, 1280, 1024)},    // larger: shrunk
        {QRect(-50, -20, 300, 200), QRect(0, 0, 300, 200)}};
    for (const auto& [frame, fitted] : cases) EXPECT_EQ(FitOnScreen(frame, screen), fitted);
}

TEST_F(WindowTest, FileDialogsWriteNothingUnderTheUsersConfiguration) {
    const std::filesystem::path home = qgetenv("HOME").toStdString();
    {
        QFileDialog dialog(&form, QString(), QString::fromStdString(dir.path()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QApplication::processEvents();
        dialog.setDirectory(QString::fromStdString(dir.path()));
        dialog.close();
    }  // Qt records the folder visited when the dialog goes
    QSettings("QtProject").sync();
    EXPECT_TRUE(std::filesystem::is_empty(home))
        << "written: "
        << std::filesystem::begin(std::filesystem::recursive_directory_iterator(home))->path();
    EXPECT_TRUE(QSettings("QtProject").fileName().startsWith("/dev/null/"));
}

// A long file lets the window repaint and moves the bar while it is encrypted.
TEST_F(WindowTest, WindowStaysResponsiveWithinALongFile) {
    test::WriteFile(dir / "big.bin", test::RandomTestBytes(24 << 20, 3));
    TypePassword("pw");
    auto* bar = Find<QProgressBar>("ProgressBar1");
    std::set<int> values;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { values.insert(v); });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    dialogs.open_answers.push_back({Path("big.bin")});
    Click("btnEncrypt");
    timer.stop();
    ASSERT_TRUE(std::filesystem::exists(dir / "big.ova.nyx"));
    EXPECT_GE(ticks, 10) << "events ran while the file was encrypted";
    EXPECT_GE(std::count_if(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }),
              10);
}

// Closing the window during a batch gives up the file being worked on (nothing partial left,
// the original untouched), stops the batch and then closes.
TEST_F(WindowTest, ClosingDuringABatchStopsItSafely) {
    const Bytes big = test::RandomTestBytes(24 << 20, 4);
    test::WriteFile(dir / "big.bin", big);
    test::WriteFile(dir / "later.txt", Bytes{'l'});
    TypePassword("pw");
    QTimer::singleShot(0, &form, &QWidget::close);  // runs at the first event pause
    dialogs.open_answers.push_back({Path("big.bin"), Path("later.txt")});
    Click("btnEncrypt");
    EXPECT_EQ(test::Listing(dir.path()), (std::vector<std::string>{"big.bin", "later.txt"}));
    EXPECT_EQ(test::ReadFile(dir / "big.bin"), big);
    const QStringList log = LogLines();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[log.size() - 2],
              "Stopped: 2 files were left as they were: [big.bin], [later.txt]");
    EXPECT_EQ(log.last(), "0 encrypted, 0 skipped, 0 failed, 2 not processed");
    EXPECT_TRUE(form.isVisible()) << "the close waits for the batch";
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible()) << "and then happens";
}

}  // namespace
}  // namespace nyx
