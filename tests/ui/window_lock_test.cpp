// Forgetting the password locks the text: it leaves the screen and the editor, and only the same
// password brings it back, unsaved changes included.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "fileops/note_file.h"
#include "ui/main_form_fixture.h"
#include "ui/password_edit.h"

namespace nyx {
namespace {

// The tests share one cycle: text goes into the editor under a password, mnuForgetPassword or the
// idle time locks it, and Return in the password field tries to unlock it.
class WindowLockTest : public MainFormTest {
  protected:
    TPasswordEdit* Field() { return Find<TPasswordEdit>("pwEdit"); }
    // Both halves are needed: a widget of a hidden window is not visible either, so the editor's
    // absence alone would also pass for a closed window.
    bool Locked() { return Find<QLabel>("LockedNotice")->isVisible() && !Editor()->isVisible(); }
    // The field is emptied first, so that what a refused attempt left there does not become part
    // of the next password. Return is what submits it.
    void TypeAndEnter(const QString& password) {
        Field()->Clear();
        QTest::keyClicks(Field(), password);
        QTest::keyClick(Field(), Qt::Key_Return);
    }
};

TEST_F(WindowLockTest, UnsavedTextIsHiddenUntilTheSamePasswordIsTyped) {
    TypePassword("first password");
    Editor()->setFocus();
    QTest::keyClicks(Editor(), "unsaved words");
    Trigger("mnuForgetPassword");
    EXPECT_TRUE(Field()->IsEmpty());
    EXPECT_TRUE(Locked());
    EXPECT_EQ(Editor()->toPlainText(), "") << "the text is out of the editor";
    // Text removed by an undoable edit could be brought back with Undo while locked, so an empty
    // editor alone does not prove the text is gone.
    EXPECT_FALSE(Editor()->document()->isUndoAvailable()) << "and out of its undo history";

    // What would replace the text waits; so does what would save it.
    for (const char* command : {"MenuNew", "MenuSaveFile", "MenuOpen"}) Trigger(command);
    // One message for each of the three commands, so none of them was passed over in silence.
    EXPECT_EQ(dialogs.informed.size(), 3);
    EXPECT_TRUE(dialogs.open_answers.empty() && dialogs.save_proposals.isEmpty());

    TypeAndEnter("another password");
    EXPECT_TRUE(Locked());
    EXPECT_EQ(dialogs.informed.last(), "This is not the password the text was locked with.");

    TypeAndEnter("first password");
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Editor()->toPlainText(), "unsaved words");
    EXPECT_TRUE(Editor()->document()->isModified()) << "the changes are still unsaved";
    EXPECT_TRUE(form.windowTitle().endsWith(" (modified)"));
}

TEST_F(WindowLockTest, ASavedNoteComesBackAsItWas) {
    const std::string path = dir / "n.nyx";
    ASSERT_TRUE(SaveNote(path, u"the note", Secret("pw")));
    TypePassword("pw");
    form.OpenInEditor(QString::fromStdString(path));
    ASSERT_EQ(Editor()->toPlainText(), "the note");
    Trigger("mnuForgetPassword");
    EXPECT_TRUE(Locked());
    TypeAndEnter("pw");
    EXPECT_EQ(Editor()->toPlainText(), "the note");
    EXPECT_FALSE(Editor()->document()->isModified());
    EXPECT_TRUE(form.windowTitle().contains("n.nyx (not modified)"));
}

// Without a password there is nothing to lock the text with: it stays, and the user is told.
TEST_F(WindowLockTest, TextTypedWithoutAPasswordStaysShown) {
    QTest::keyClicks(Editor(), "no password yet");
    Trigger("mnuForgetPassword");
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Editor()->toPlainText(), "no password yet");
    EXPECT_TRUE(Find<QLabel>("StatusBar1Text")->text().contains("stays shown"));
}

TEST_F(WindowLockTest, TheIdleTimeLocksAndIsOffAtStart) {
    EXPECT_TRUE(Find<QAction>("mnuIdleOff")->isChecked());
    // 200 ms keeps the wait short; the 3000 ms allowed below is only an upper bound for a slow
    // machine, as the check ends as soon as the lock is seen.
    form.SetIdleForgetInterval(200);
    Find<QAction>("mnuIdle5")->setChecked(true);
    TypePassword("pw");
    QTest::keyClicks(Editor(), "idle text");
    QTRY_VERIFY_WITH_TIMEOUT(Locked(), 3000);
    EXPECT_TRUE(Field()->IsEmpty());
    TypeAndEnter("pw");
    EXPECT_EQ(Editor()->toPlainText(), "idle text");
    Find<QAction>("mnuIdleOff")->setChecked(true);
    // Twice the 200 ms interval: with a password and text both present again, an idle timer still
    // running would have locked by now.
    QTest::qWait(400);
    EXPECT_FALSE(Locked()) << "switched off again";
}

// Closing the window with locked, unsaved text asks first; keeping it keeps the window.
TEST_F(WindowLockTest, ClosingWithLockedChangesAsks) {
    TypePassword("pw");
    QTest::keyClicks(Editor(), "unsaved");
    Trigger("mnuForgetPassword");
    // The answer is set beforehand because the question is asked and answered within close().
    dialogs.confirm = false;
    form.close();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0].title, "Discard Locked Text?");
    dialogs.confirm = true;
    form.close();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace nyx
