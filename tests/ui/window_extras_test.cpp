// What users of a desktop editor expect besides: drag and drop, sharp pictures, accessible
// names, Ctrl+Q, labels that fit, and a Find bar.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <set>

#include "fileops/note_file.h"
#include "ui/about_form.h"
#include "ui/button_pictures.h"
#include "ui/find_bar.h"
#include "ui/main_form_fixture.h"

namespace nyx {
namespace {

using test::Bytes;

// Adds simulated file drops to the window fixture; names are taken relative to the test's own
// folder.
class WindowExtrasTest : public MainFormTest {
  protected:
    // Drops the files on the widget as a file manager would, then lets the queued work run.
    void Drop(QWidget* target, const std::vector<std::string>& names) {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& name : names)
            urls << QUrl::fromLocalFile(QString::fromStdString(dir / name));
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A desktop delivers a drop only where the drag was accepted. Sending the events directly
        // skips that rule, so it is checked here.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Runs while data is still alive, and lets callers check the outcome as soon as Drop
        // returns.
        QApplication::processEvents();
    }
};

TEST_F(WindowExtrasTest, FilesDroppedOnTheButtonsAndTheEditor) {
    const Bytes content{'p', 'l', 'a', 'n'};
    test::WriteFile(dir / "a.txt", content);
    test::WriteFile(dir / "b.txt", content);
    TypePassword("pw");
    Drop(Find<QPushButton>("btnEncrypt"), {"a.txt", "b.txt"});
    // The whole folder is compared, so this also shows that the plain files are gone once
    // encrypted.
    EXPECT_EQ(test::Listing(dir.path()), (std::vector<std::string>{"a.gkg.nyx", "b.gkg.nyx"}));
    EXPECT_EQ(dialogs.retype_questions, 1) << "the password is confirmed as for the dialog";
    EXPECT_TRUE(dialogs.opened_with.isEmpty()) << "no dialog: the drop chose the files";

    Drop(Find<QPushButton>("btnDecryptFiles"), {"a.gkg.nyx"});
    EXPECT_EQ(test::ReadFile(dir / "a.txt"), content);

    dialogs.confirm = false;
    Drop(Find<QPushButton>("btnSecureDelete"), {"a.txt"});
    // The list holds every question so far, so an exact match also shows that encrypting and
    // decrypting asked for no confirmation.
    EXPECT_EQ(dialogs.questions, QStringList{"Do you realy want to delete a.txt"});
    EXPECT_TRUE(std::filesystem::exists(dir / "a.txt")) << "No keeps the file";
    dialogs.confirm = true;
    Drop(Find<QPushButton>("btnSecureDelete"), {"a.txt"});
    EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));

    // A note dropped on the editor opens as Open would.
    Editor()->insertPlainText("note text");
    // The answer has to be queued before the click, because the save dialog is asked for while the
    // click is handled.
    dialogs.save_answers.push_back(QString::fromStdString(dir / "n.nyx"));
    Click("btnSaveEditor");
    // Empties the editor, so the text found after the drop must have come from the file.
    Click("btnNew");
    // A text edit is a scroll area, and Qt delivers its drag and drop events through the viewport.
    Drop(Editor()->viewport(), {"n.nyx"});
    EXPECT_EQ(Editor()->toPlainText(), "note text");
    EXPECT_EQ(form.CurrentFileName(), QString::fromStdString(dir / "n.nyx"));
}

TEST_F(WindowExtrasTest, PicturesAreSharpAtEveryScaleAndReadableOnDarkThemes) {
    for (const Picture picture : {Picture::Cross, Picture::NewPage, Picture::ClosedLock,
                                  Picture::OpenLock, Picture::Shred, Picture::Eye}) {
        const QSize size = ButtonPictureSize(picture);
        for (const qreal ratio : {1.0, 2.0, 3.0}) {
            const QPixmap drawn = ButtonPicture(picture, ratio);
            // The pixel size grows with the ratio: a 20 x 20 picture must come back as 60 x 60 at
            // ratio 3. The ratio stored in the pixmap lets Qt still lay it out as 20 x 20.
            EXPECT_EQ(drawn.size(), size * ratio) << "drawn at the pixel size, not scaled up";
            EXPECT_EQ(drawn.devicePixelRatio(), ratio);
        }
        // The icon offers the 2x drawing to a 2x screen.
        QPalette light;
        light.setColor(QPalette::Window, Qt::white);
        const QIcon icon = ButtonIcon(picture, light);
        EXPECT_TRUE(icon.availableSizes().contains(size * 2));
    }
    // On a dark window the lock's shackle is drawn light.
    const auto shackle_lightness = [](bool dark) {
        // Drawn at ratio 1, so the pixel position equals the picture's own coordinates; (7, 8) has
        // to lie on the shackle. Moving the shackle in the drawing means moving this point.
        const QImage image = ButtonPicture(Picture::ClosedLock, 1.0, dark).toImage();
        return image.pixelColor(7, 8).lightness();
    };
    // Lightness runs from 0 to 255. The gap between the two limits makes the test fail if both
    // themes get a similar middle grey.
    EXPECT_LT(shackle_lightness(false), 128);
    EXPECT_GT(shackle_lightness(true), 160);
}

TEST_F(WindowExtrasTest, AccessibleNamesAndQuitShortcut) {
    EXPECT_FALSE(Editor()->accessibleName().isEmpty());
    EXPECT_FALSE(Find<QPlainTextEdit>("MemoLog")->accessibleName().isEmpty());
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->accessibleName().isEmpty());
    EXPECT_EQ(Find<QAction>("mnuClose")->shortcut(), QKeySequence("Ctrl+Q"));
    // A window shortcut fires only while its window is active, so the form is activated before the
    // key is sent.
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowExtrasTest, AboutLabelsFitTheirTextAtAnyFont) {
    // The font belongs to the whole application and would carry over into later tests, so it is
    // put back at the end. The checks in the loop are EXPECT and not ASSERT, which would return
    // before that happens.
    const QFont standard = QApplication::font();
    // 0 stands for the standard font as it is; the other two are point sizes.
    for (const int points : {0, 14, 20}) {
        SCOPED_TRACE(points);
        QFont font = standard;
        if (points > 0) font.setPointSize(points);
        QApplication::setFont(font);
        // Built anew in each round, after the font is set, so the form lays itself out with that
        // font.
        TAboutForm about(&form);
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (label->objectName() == "Image1") continue;
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
            EXPECT_GE(label->x(), 0) << label->text().toStdString();
            EXPECT_LE(label->geometry().right(), about.width()) << label->text().toStdString();
        }
    }
    QApplication::setFont(standard);
}

TEST_F(WindowExtrasTest, FindBar) {
    QApplication::setActiveWindow(&form);
    // The matches start at 6, 11 and 22: "alpha beta" and its line break take 11 characters, and
    // so does "Beta gamma" with its own.
    Editor()->setPlainText("alpha beta\nBeta gamma\nbeta");
    auto* bar = Find<QWidget>("FindBar");
    auto* field = Find<QLineEdit>("FindEdit");
    EXPECT_FALSE(bar->isVisible());
    QTest::keyClick(Editor(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(field->hasFocus());

    QTest::keyClicks(field, "beta");  // found as it is typed, in any letter case
    // Reads the cursor afresh on each call. Position and text are compared together, since the
    // word alone would not tell the first match from the third.
    const auto selection = [this] {
        const QTextCursor c = Editor()->textCursor();
        return std::make_pair(c.selectionStart(), c.selectedText());
    };
    EXPECT_EQ(selection(), std::make_pair(6, QString("beta")));
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_EQ(selection(), std::make_pair(11, QString("Beta")));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(22, QString("beta")));
    QTest::keyClick(field, Qt::Key_F3);  // wraps to the first
    EXPECT_EQ(selection().first, 6);
    QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier);  // and back over the start
    EXPECT_EQ(selection().first, 22);

    // With the old word selected, the first key replaces it. The text has no "d", so not even the
    // first letter of "delta" finds a match that could move the cursor.
    field->selectAll();
    QTest::keyClicks(field, "delta");
    EXPECT_EQ(Find<QLabel>("FindStatus")->text(), "Not found");
    EXPECT_EQ(selection().first, 22) << "the cursor stays where it was";

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(Editor()->hasFocus());
    EXPECT_EQ(Editor()->toPlainText(), "alpha beta\nBeta gamma\nbeta") << "finding changes nothing";
}

// Smaller comforts: Ctrl+O from any tab ends on the editor, every file dialog starts in the
// folder used last, the save dialog's filter names its pattern, and the log wraps long lines.
TEST_F(WindowExtrasTest, OpeningShowsTheEditorAndDialogsRememberTheFolder) {
    std::filesystem::create_directory(dir / "notes");
    const std::string note = dir / "notes/n.nyx";
    ASSERT_TRUE(SaveNote(note, u"remembered", Secret("the password")));
    TypePassword("the password");
    Find<QTabWidget>("PageControl1")->setCurrentIndex(2);  // the Log tab
    dialogs.open_answers.push_back({QString::fromStdString(note)});
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Editor()->toPlainText(), "remembered");
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0) << "the editor is shown";
    // No answer is left in the queue, so nothing is encrypted, but the starting folder has been
    // recorded by then.
    Click("btnEncrypt");  // cancelled
    EXPECT_EQ(dialogs.open_folders.last().toStdString(), dir / "notes/")
        << "the batch dialog starts where the last file was chosen";
    Click("btnNew");
    Editor()->insertPlainText("new text");
    Click("btnSaveEditor");  // cancelled
    ASSERT_FALSE(dialogs.save_folders.isEmpty());
    EXPECT_EQ(dialogs.save_folders.last().toStdString(), dir / "notes/");
    EXPECT_EQ(Find<QPlainTextEdit>("MemoLog")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    Find<QAction>("MenuNew")->trigger();
    dialogs.yes_no_cancel = IDialogs::Answer::No;
}

// A long text is searched and counted in slices with the window's events between them; the
// match is found and counted all the same.
TEST_F(WindowExtrasTest, FindInALongTextNeverHoldsTheWindow) {
    QString text;
    // Each line holds "plain" once, which gives the 2,000 matches counted at the end; "needle"
    // occurs once, after all of them.
    for (int i = 0; i < 2000; ++i) text += QStringLiteral("line %1 of plain words\n").arg(i);
    text += "the NEEDLE at the end\n";
    Editor()->setPlainText(text);
    auto* bar = form.findChild<TFindBar*>("FindBar");
    ASSERT_NE(bar, nullptr);
    // Set before any typing, so that the first search is already cut this finely.
    bar->SetSliceMilliseconds(0);  // every line a slice of its own
    QTest::keyClick(Editor(), Qt::Key_F, Qt::ControlModifier);
    int event_passes = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++event_passes; });
    // A timer of 0 ms fires whenever the event loop comes round, so its count shows how often the
    // window got a turn.
    ticker.start(0);
    QTest::keyClicks(Find<QLineEdit>("FindEdit"), "needle");
    EXPECT_TRUE(bar->Busy()) << "the search goes on after the key";
    QTRY_VERIFY_WITH_TIMEOUT(!bar->Busy(), 10000);
    EXPECT_GT(event_passes, 100) << "the window's events ran between slices";
    EXPECT_EQ(Editor()->textCursor().selectedText(), "NEEDLE");
    EXPECT_EQ(Find<QLabel>("FindStatus")->text(), "1 match");
    // Deleting and retyping the last letter changes the search twice in quick succession. The
    // count must be that of the final word, not a sum with what an interrupted search had found.
    QTest::keyClick(Find<QLineEdit>("FindEdit"), Qt::Key_Backspace);
    QTest::keyClicks(Find<QLineEdit>("FindEdit"), "e");
    QTRY_VERIFY_WITH_TIMEOUT(!bar->Busy(), 10000);
    EXPECT_EQ(Find<QLabel>("FindStatus")->text(), "1 match");
    QTest::keyClick(Find<QLineEdit>("FindEdit"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Find<QLineEdit>("FindEdit"), "plain");
    QTRY_VERIFY_WITH_TIMEOUT(!bar->Busy(), 10000);
    EXPECT_EQ(Find<QLabel>("FindStatus")->text(), "2,000 matches");
}

// A large note is read into the editor in slices: the window's events run between them, the
// progress moves, and the text arrives whole (line breaks as the editor keeps them).
TEST_F(WindowExtrasTest, ALargeNoteOpensWithProgressAndTheWindowResponding) {
    std::u16string text;
    for (int i = 0; i < 200000; ++i) text += u"line of a large note\r\n";
    text += u"the end";
    const std::string path = dir / "large.nyx";
    ASSERT_TRUE(SaveNote(path, text, Secret("large note password")));
    TypePassword("large note password");
    // A set keeps distinct values, so a bar that reports the same number repeatedly does not count
    // as moving.
    std::set<int> progress;
    QObject::connect(Find<QProgressBar>("NoteProgress"), &QProgressBar::valueChanged,
                     [&](int value) { progress.insert(value); });
    int event_passes = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++event_passes; });
    ticker.start(0);
    // Returns once the note is in the editor and runs the window's events meanwhile, so the
    // results are checked without a wait.
    form.OpenInEditor(QString::fromStdString(path));
    ticker.stop();
    EXPECT_GT(event_passes, 0) << "the window's events ran while the note was read";
    EXPECT_GE(progress.size(), 2u) << "the progress moved";
    EXPECT_FALSE(Find<QProgressBar>("NoteProgress")->isVisible()) << "and went away after";
    const QString shown = Editor()->toPlainText();
    // A line is 20 characters plus one break, as \r\n becomes \n in the editor; "the end" adds 7,
    // which makes 4,200,007 in all.
    EXPECT_EQ(shown.size(), 200000 * 21 + 7);
    EXPECT_TRUE(shown.startsWith("line of a large note\nline"));
    EXPECT_TRUE(shown.endsWith("\nthe end"));
    // Filling the editor slice by slice must not count as the user's edit, or closing would ask to
    // save an untouched note.
    EXPECT_FALSE(Editor()->document()->isModified());
    EXPECT_TRUE(form.windowTitle().contains("large.nyx"));
}

// Closing the window while a note opens stops the opening; the editor keeps what it had.
TEST_F(WindowExtrasTest, ClosingWhileANoteOpensStopsIt) {
    // 4,194,304 characters in a single line, enough for the opening to pause for events before it
    // is done.
    std::u16string text(4 << 20, u'x');
    const std::string path = dir / "big.nyx";
    ASSERT_TRUE(SaveNote(path, text, Secret("big note password")));
    Editor()->setPlainText("kept");
    // Unmodified text closes without a save question, so only the running opening can hold the
    // close back.
    Editor()->document()->setModified(false);
    TypePassword("big note password");
    // Queued before the opening starts, this fires when the opening first lets events run, so the
    // close arrives in the middle of it.
    QTimer::singleShot(0, &form, &QWidget::close);
    form.OpenInEditor(QString::fromStdString(path));
    EXPECT_EQ(Editor()->toPlainText(), "kept");
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible()) << "the close happens once the opening has stopped";
}

}  // namespace
}  // namespace nyx
