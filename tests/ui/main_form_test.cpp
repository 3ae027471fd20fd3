/*
 * Drives the real main window by clicks, menu actions and keystrokes, and checks what a user would
 * see: the title, the log, the status line and the files left in a temporary directory. Answers to
 * dialogs are queued in the script before the click that needs them, and the questions, filters
 * and proposals it recorded are read afterwards. TypePassword comes before the steps that encrypt
 * or decrypt, since it fills the field and also sets the retyped answer. The window, directory and
 * script are new for each test, so no test relies on another.
 */
#include "ui/main_form.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "support/temp_dir.h"
#include "ui/about_form.h"
#include "ui/main_form_fixture.h"
#include "ui/scripted_dialogs.h"

namespace nyx {
namespace {

using test::Bytes;

// Titles are compared whole, including the space that ends the "(not modified)" form and is absent
// from the "(modified)" one.
TEST_F(MainFormTest, TitleAfterStartAndAfterAKeystroke) {
    EXPECT_EQ(form.windowTitle(), "Nyxpad L V1.0 - Untitled (not modified) ");
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
    QTest::keyClicks(Editor(), "x");
    EXPECT_EQ(form.windowTitle(), "Nyxpad L V1.0 - Untitled (modified)");
    EXPECT_FALSE(Find<TPasswordEdit>("pwEdit")->IsShown());
    EXPECT_EQ(Find<TPasswordEdit>("pwEdit")->toolTip(), "Password");
    EXPECT_EQ(Find<QPushButton>("btnEncrypt")->text(), "Encrypt\nFiles");
}

// The log is read raw because LogLines would strip the time that is tested here. Two calls make
// three lines: LogNote adds a rule of 55 dashes after its text, yet the status line keeps the
// text, not the rule.
TEST_F(MainFormTest, LogServices) {
    form.LogMessage("one");
    form.LogNote("two");
    const QStringList raw = Find<QPlainTextEdit>("MemoLog")->toPlainText().split('\n');
    ASSERT_EQ(raw.size(), 3);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d - one$").match(raw[0]).hasMatch())
        << raw[0].toStdString();
    EXPECT_TRUE(raw[2].endsWith(" " + QString(55, '-') + " "));
    EXPECT_EQ(form.findChild<QLabel*>("StatusBar1Text")->text(), "two");
}

// Three spaces count as no password. The check comes before the file dialog, so nobody picks files
// in vain; the empty opened_with shows that no dialog came up.
TEST_F(MainFormTest, BlankPasswordStopsTheBatch) {
    TypePassword("   ");
    Click("btnEncrypt");
    EXPECT_EQ(dialogs.informed, QStringList{"Please enter a password"});
    EXPECT_TRUE(dialogs.opened_with.isEmpty());
}

TEST_F(MainFormTest, ShowProgressRounding) {
    auto* bar = Find<QProgressBar>("ProgressBar1");
    bar->setVisible(true);
    // A position of 0 hides the bar whatever the total is, so it has to be shown again before the
    // values are read.
    form.ShowProgress(0, 5);
    EXPECT_FALSE(bar->isVisible());
    bar->setVisible(true);
    // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
    // 38. A total of 0 gives 100, with no division by zero.
    const std::pair<std::pair<int, int>, int> cases[] = {
        {{1, 0}, 100}, {{1, 8}, 12}, {{3, 8}, 38}, {{8, 8}, 100}};
    for (const auto& [args, value] : cases) {
        form.ShowProgress(args.first, args.second);
        EXPECT_EQ(bar->value(), value) << args.first << " of " << args.second;
    }
}

TEST_F(MainFormTest, EditorRoundTripThroughRealFiles) {
    TypePassword("secret ");
    QTest::keyClicks(Editor(), "first line");
    QTest::keyClick(Editor(), Qt::Key_Return);
    Editor()->insertPlainText("Grüße");  // keyClicks takes ASCII only
    // The chosen name has no extension, and Save adds ".nyx"; the log and the title must both show
    // the name really written.
    const QString base = QString::fromStdString(dir / "a");
    dialogs.save_answers.push_back(base);
    Click("btnSaveEditor");
    EXPECT_EQ(dialogs.save_proposals, QStringList{"Untitled.nyx"});
    EXPECT_EQ(LogLines(), QStringList{"File saved as " + base + ".nyx"});
    EXPECT_EQ(form.windowTitle(), "Nyxpad L V1.0 - " + base + ".nyx (not modified) ");

    // Emptying the editor first makes sure that the text seen later came from the file. The
    // password stays in the field through New, so it isn't typed again.
    Click("btnNew");
    EXPECT_TRUE(Editor()->toPlainText().isEmpty());
    dialogs.open_answers.push_back({base + ".nyx"});
    Click("btnOpenEditor");
    EXPECT_EQ(Editor()->toPlainText(), "first line\nGrüße");
    EXPECT_EQ(form.windowTitle(), "Nyxpad L V1.0 - " + base + ".nyx (not modified) ");
    EXPECT_EQ(dialogs.opened_with.last(),
              "NYX Files (*.nyx)|*.nyx|TXT Files (*.txt)|*.txt|All  Files (*.*)|*");
}

// A note's name with a line break or a right-to-left override ("gpj" + U+202E + ".nyx" shows
// as "xyn.jpg") is shown escaped in the title; the note is saved and reopened under its real
// name all the same.
TEST_F(MainFormTest, TheTitleShowsControlsInNamesEscaped) {
    TypePassword("secret ");
    QTest::keyClicks(Editor(), "text");
    const std::string name = "gpj\xE2\x80\xAE line\nbreak";
    dialogs.save_answers.push_back(QString::fromStdString(dir / name));
    Click("btnSaveEditor");
    // The file is looked up by its real bytes, line break included: escaping is for display, and
    // an escaped name used as a path would miss the file.
    EXPECT_TRUE(std::filesystem::exists(dir / (name + ".nyx")));
    EXPECT_EQ(form.windowTitle(), "Nyxpad L V1.0 - " + QString::fromStdString(dir.path()) +
                                      "/gpj\\u202e line\\nbreak.nyx (not modified) ");
    Click("btnNew");
    dialogs.open_answers.push_back({QString::fromStdString(dir / (name + ".nyx"))});
    Click("btnOpenEditor");
    EXPECT_EQ(Editor()->toPlainText(), "text");
}

TEST_F(MainFormTest, TextFileOpensWithoutPasswordAndSavesBeside) {
    // The text starts with a UTF-8 byte order mark and mixes CR LF with a lone CR. In the editor
    // the mark is gone and each kind of break is a single line feed, so three lines remain.
    const std::string original = "\xEF\xBB\xBFline1\r\nline2\rline3";
    test::WriteFile(dir / "notes.txt", original);
    dialogs.open_answers.push_back({QString::fromStdString(dir / "notes.txt")});
    Click("btnOpenEditor");
    EXPECT_EQ(Editor()->toPlainText(), "line1\nline2\nline3");
    EXPECT_TRUE(dialogs.informed.isEmpty()) << "no password needed";
    TypePassword("pw");
    // No save answer is queued, so the name has to come from the text file: notes.txt becomes
    // notes.nyx in the same directory. That note is then the current file.
    Click("btnSaveEditor");
    EXPECT_TRUE(std::filesystem::exists(dir / "notes.nyx"));
    EXPECT_EQ(test::ReadFile(dir / "notes.txt"), Bytes(original.begin(), original.end()))
        << "the .txt stays untouched";
    EXPECT_EQ(form.CurrentFileName(), QString::fromStdString(dir / "notes.nyx"));
}

TEST_F(MainFormTest, CloseFileAnswers) {
    TypePassword("pw");
    QTest::keyClicks(Editor(), "draft");
    dialogs.yes_no_cancel = IDialogs::Answer::Cancel;
    try {
        // Cancel leaves by throwing EAbort, which unwinds before the editor is cleared; that is
        // why the draft must still be there afterwards.
        form.MenuCloseFileClick();
        ADD_FAILURE() << "Cancel aborts silently";
    } catch (const EAbort&) {
    }
    EXPECT_EQ(dialogs.questions, QStringList{"Save changes to Untitled?"});
    EXPECT_EQ(Editor()->toPlainText(), "draft");

    dialogs.yes_no_cancel = IDialogs::Answer::No;
    Trigger("MenuCloseFile");
    EXPECT_TRUE(Editor()->toPlainText().isEmpty());

    QTest::keyClicks(Editor(), "keep me");
    // Yes saves first and clears second. The draft has no name yet, so the save needs an answer
    // from the file dialog.
    dialogs.yes_no_cancel = IDialogs::Answer::Yes;
    dialogs.save_answers.push_back(QString::fromStdString(dir / "kept.nyx"));
    Trigger("MenuCloseFile");
    EXPECT_TRUE(std::filesystem::exists(dir / "kept.nyx"));
    EXPECT_TRUE(Editor()->toPlainText().isEmpty());
}

// Save As and Save treat a name differently. Save As writes "plain" as given; the Save that
// follows asks for no new name but adds the extension, so it writes a second file, "plain.nyx".
TEST_F(MainFormTest, SaveAsWithoutExtensionThenSave) {
    TypePassword("pw");
    QTest::keyClicks(Editor(), "text");
    const QString plain = QString::fromStdString(dir / "plain");
    dialogs.save_answers.push_back(plain);
    Trigger("MenuSaveAs");
    EXPECT_EQ(dialogs.save_proposals, QStringList{"Untitled.nyx"});
    EXPECT_TRUE(std::filesystem::exists(dir / "plain")) << "written exactly as chosen";
    Click("btnSaveEditor");
    EXPECT_TRUE(std::filesystem::exists(dir / "plain.nyx"));
}

// The extension is compared with regard to case, so "x.NYX" is not read as a note. Editor and
// title both stay as they were; a title that took over the name would claim a file that was never
// loaded.
TEST_F(MainFormTest, UpperCaseNyxIsNotAContainerName) {
    TypePassword("pw");
    test::WriteFile(dir / "x.NYX", Bytes(200, 1));
    dialogs.open_answers.push_back({QString::fromStdString(dir / "x.NYX")});
    Click("btnOpenEditor");
    EXPECT_TRUE(Editor()->toPlainText().isEmpty());
    EXPECT_EQ(form.windowTitle(), "Nyxpad L V1.0 - Untitled (not modified) ");
}

TEST_F(MainFormTest, SavingNeverLeavesAHalfWrittenFile) {
    TypePassword("pw");
    QTest::keyClicks(Editor(), "v1");
    const QString path = QString::fromStdString(dir / "doc.nyx");
    dialogs.save_answers.push_back(path);
    Click("btnSaveEditor");
    // The bytes of the first good save are kept to compare with later: after a failed save the old
    // note must be the same to the last byte.
    const Bytes first = test::ReadFile(dir / "doc.nyx");
    // A file-size limit below the new container's size is a full disk, for root too.
    QTest::keyClicks(Editor(), QString(200, 'x'));
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    small.rlim_cur = 256;
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the window can report as EStreamError.
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit holds for the whole process, so it is put back before anything else is checked. An
    // EXPECT, unlike an ASSERT, goes on after a failure and so reaches those lines.
    EXPECT_THROW(Click("btnSaveEditor"), EStreamError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(test::ReadFile(dir / "doc.nyx"), first);
    EXPECT_EQ(test::Listing(dir.path()), std::vector<std::string>{"doc.nyx"})
        << "no temporary file left behind";
}

TEST_F(MainFormTest, ControlCharactersInLogLinesAreShownEscaped) {
    // Unescaped, the line break would start a second line that looks like a real entry with its
    // own time. LogLines cuts off the true time alone, so the forged one must still be visible
    // inside the single line.
    form.LogMessage("Encrypting evil\n00:00:00 - forged \x1b[2J.gkg.nyx");
    EXPECT_EQ(LogLines(), QStringList{"Encrypting evil\\n00:00:00 - forged \\e[2J.gkg.nyx"});
    EXPECT_EQ(Find<QLabel>("StatusBar1Text")->text(), LogLines().last());
}

TEST_F(MainFormTest, BatchButtonsOnRealFiles) {
    TypePassword("pw");
    test::WriteFile(dir / "r.txt", "report");
    dialogs.open_answers.push_back({QString::fromStdString(dir / "r.txt")});
    Click("btnEncrypt");
    EXPECT_TRUE(std::filesystem::exists(dir / "r.gkg.nyx"));
    // The log names the result first and the source in brackets, then the totals. The extension
    // changes with the encryption, "txt" to "gkg", while the stem stays readable.
    EXPECT_EQ(LogLines(),
              (QStringList{"Encrypting r.gkg.nyx [r.txt]", "1 encrypted, 0 skipped, 0 failed"}));
    dialogs.open_answers.push_back({QString::fromStdString(dir / "r.gkg.nyx")});
    Trigger("MenuDecryptFile");
    EXPECT_EQ(test::ReadFile(dir / "r.txt"), Bytes({'r', 'e', 'p', 'o', 'r', 't'}));
    dialogs.open_answers.push_back({QString::fromStdString(dir / "r.txt")});
    dialogs.confirm = true;
    Click("btnSecureDelete");
    EXPECT_EQ(dialogs.questions, QStringList{"Do you realy want to delete r.txt"});
    EXPECT_FALSE(std::filesystem::exists(dir / "r.txt"));
    EXPECT_EQ(LogLines().last(), "1 files deleted");
}

// What the window itself decides around a batch: the dialogs' filters, the secure delete's
// question and its No, and the progress bar.
TEST_F(MainFormTest, TheWindowsOwnPartsOfTheBatches) {
    TypePassword("pw");
    // TypePassword replaces the list of retyped answers with a single one, so a further answer has
    // to be added after that call, not before.
    dialogs.retyped.push_back("pw");
    Click("btnEncrypt");  // cancelled in the dialog
    Click("btnDecryptFiles");
    ASSERT_EQ(dialogs.opened_with.size(), 2);
    EXPECT_EQ(dialogs.opened_with[0], "All Files (*.*)|*") << "* also shows files without a dot";
    EXPECT_EQ(dialogs.opened_with[1], "Encrypted Files (*.nyx)|*.nyx|All Files (*.*)|*");
    // The index counts from 1: here it preselects "Encrypted Files", the first of the two filters.
    EXPECT_EQ(dialogs.last_filter_index, 1);

    for (const char* n : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(dir / n, "x");
    // Of three files, the question names the first and counts the rest: 3 - 1 = 2 others.
    dialogs.open_answers.push_back({QString::fromStdString(dir / "a.txt"),
                                    QString::fromStdString(dir / "b.txt"),
                                    QString::fromStdString(dir / "c.txt")});
    dialogs.confirm = false;
    Click("btnSecureDelete");
    EXPECT_EQ(dialogs.questions,
              QStringList{"Do you realy want to delete a.txt plus 2 other files"});
    // A short title, the question as its text with what it means, buttons that say what they
    // do; the safe one is the default (ScriptedDialogs answers as Enter would).
    const IDialogs::Question& asked = dialogs.confirmations.back();
    EXPECT_EQ(asked.title, "Delete Permanently?");
    EXPECT_TRUE(asked.text.contains("This cannot be undone."));
    EXPECT_EQ(asked.action, "Delete permanently");
    EXPECT_EQ(asked.safe, "Cancel");
    EXPECT_EQ(LogLines().last(), "secure delete canceled");
    EXPECT_TRUE(std::filesystem::exists(dir / "b.txt"));
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isHidden()) << "the bar stays after a No";
    EXPECT_EQ(dialogs.opened_with.last(), "All Files (*.*)|*");
}

// While a batch runs, its password is fixed: the field is read-only and no second batch can
// start; afterwards both are as before.
TEST_F(MainFormTest, ABatchLocksThePasswordAndTheBatchControls) {
    TypePassword("pw");
    dialogs.retyped.push_back("pw");
    // 24 << 20 is 25165824 bytes, or 24 MiB, enough work for the timer below to fire while the
    // batch is still running.
    test::WriteFile(dir / "big.bin", Bytes(24 << 20, 7));
    dialogs.open_answers.push_back({QString::fromStdString(dir / "big.bin")});
    bool seen_locked = false;
    QTimer timer;
    // Ticks outside the batch find the field writable and change nothing. Each tick during it
    // stores a fresh result, so one control found enabled gives false until a later tick finds
    // them all disabled. With no tick during the batch the flag keeps its false, and the test
    // fails.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (Find<TPasswordEdit>("pwEdit")->IsReadOnly()) {
            seen_locked = !Find<QPushButton>("btnEncrypt")->isEnabled() &&
                          !Find<QPushButton>("btnDecryptFiles")->isEnabled() &&
                          !Find<QPushButton>("btnSecureDelete")->isEnabled() &&
                          !Find<QAction>("MenuEncryptFile")->isEnabled();
        }
    });
    // An interval of 0 fires whenever the event loop is otherwise idle. The click returns once the
    // batch is over, so the ticks that count come from events handled inside it.
    timer.start(0);
    Click("btnEncrypt");
    timer.stop();
    EXPECT_TRUE(seen_locked);
    EXPECT_TRUE(std::filesystem::exists(dir / "big.ova.nyx"));
    EXPECT_FALSE(Find<TPasswordEdit>("pwEdit")->IsReadOnly());
    EXPECT_TRUE(Find<QPushButton>("btnEncrypt")->isEnabled());
}

TEST_F(MainFormTest, EncryptFileNamesToggleAndDecryptFilter) {
    Trigger("mnuEncryptFileNames");
    EXPECT_TRUE(Find<QAction>("mnuEncryptFileNames")->isChecked());
    // Ticking the option logs three lines, the warning in the middle. The count is still 3 at the
    // end, so neither the cancelled decryption nor the unticking may add a line.
    EXPECT_EQ(LogLines().size(), 3);
    EXPECT_EQ(LogLines()[1], "Take care not to encrypt files more than once.");
    TypePassword("pw");
    Click("btnDecryptFiles");
    // With encrypted names switched on, the same dialog preselects its second filter, "All Files",
    // instead of the first.
    EXPECT_EQ(dialogs.last_filter_index, 2);
    Trigger("mnuEncryptFileNames");
    EXPECT_FALSE(Find<QAction>("mnuEncryptFileNames")->isChecked());
    EXPECT_EQ(LogLines().size(), 3) << "unchecking logs nothing";
}

TEST_F(MainFormTest, AboutShownTwiceIsOneWindow) {
    // The form is a child of the window but lives on the stack. It is destroyed at the end of the
    // test body, before the fixture's window, and so leaves its parent's list in time; otherwise
    // the window would delete an object that was not made with new.
    TAboutForm about(&form);
    form.SetAboutForm(&about);
    Trigger("mnuAbout");
    Trigger("mnuAbout");
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "About Nyxpad L");
    EXPECT_EQ(about.findChild<QLabel*>("Label1")->text(), "Nyxpad L v1.0");
    EXPECT_EQ(about.findChild<QLabel*>("Label2")->text(), "Compatible with Nyxpad V4.02 Windows");
    EXPECT_TRUE(about.findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains(
        "GNU General Public License"))
        << "the disclaimer names the licence";
    // The second menu action must show the form that was handed in again, not build another under
    // the window.
    EXPECT_EQ(form.findChildren<TAboutForm*>().size(), 1);
    QTest::mouseClick(about.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace nyx
