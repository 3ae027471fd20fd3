// The editor's everyday commands: the Edit menu, word wrap, zoom, the cursor's line and column,
// Go to Line, and Find and Replace with match case and whole words. None of it is kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "ui/find_bar.h"
#include "ui/main_form_fixture.h"
#include "ui/password_edit.h"

namespace nyx {
namespace {

// Each test gets its own window from MainFormTest, so wrap mode, zoom and the search options start
// afresh and the tests may run in any order. The clipboard belongs to the application and outlives
// a test.
class EditorBasicsTest : public MainFormTest {
  protected:
    QString Position() { return Find<QLabel>("CursorPosition")->text(); }
    // The bar is opened first, and both boxes are set on every call, ticked or not, so a choice
    // left by an earlier call can't carry over into this one.
    void Replace(const QString& what, const QString& with, bool match_case, bool whole) {
        Trigger("mnuReplace");
        Find<QCheckBox>("chkMatchCase")->setChecked(match_case);
        Find<QCheckBox>("chkWholeWords")->setChecked(whole);
        Find<QLineEdit>("FindEdit")->setText(what);
        Find<QLineEdit>("ReplaceEdit")->setText(with);
        Click("btnReplaceAll");
    }
};

TEST_F(EditorBasicsTest, TheEditMenuWorksOnTheText) {
    QStringList entries;
    for (QAction* action : Find<QMenu>("mnuEdit")->actions()) {
        // Removing the & that marks a menu mnemonic lets the names compare the same whichever
        // letter is chosen for the keyboard.
        if (!action->isSeparator()) entries << action->text().remove('&');
    }
    EXPECT_EQ(entries,
              (QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Select All", "Find", "Replace",
                           "Go to Line", "Word Wrap", "Zoom In", "Zoom Out", "Reset Zoom"}));
    Editor()->setFocus();
    QTest::keyClicks(Editor(), "one two");
    Trigger("mnuSelectAll");
    // Copy is checked before Cut, because Cut fills the clipboard with the same text and would
    // hide a Copy that did nothing. The two pastes later land one after the other at the cursor,
    // and Undo takes back the second alone.
    Trigger("mnuCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "one two");
    Trigger("mnuCut");
    EXPECT_EQ(Editor()->toPlainText(), "");
    Trigger("mnuPaste");
    Trigger("mnuPaste");
    EXPECT_EQ(Editor()->toPlainText(), "one twoone two");
    Trigger("mnuUndo");
    EXPECT_EQ(Editor()->toPlainText(), "one two");
    Trigger("mnuRedo");
    EXPECT_EQ(Editor()->toPlainText(), "one twoone two");
}

// Ctrl+Z in the password field is the field's (which keeps no history): the text is untouched.
TEST_F(EditorBasicsTest, EditKeysInThePasswordFieldLeaveTheText) {
    // The typing leaves an undo step in the editor, so a Ctrl+Z that got through to it would
    // visibly change the text.
    QTest::keyClicks(Editor(), "text");
    auto* field = Find<TPasswordEdit>("pwEdit");
    QApplication::setActiveWindow(&form);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Editor()->toPlainText(), "text");
}

TEST_F(EditorBasicsTest, WordWrapAndZoomLastForTheRunOnly) {
    EXPECT_EQ(Editor()->lineWrapMode(), QPlainTextEdit::NoWrap) << "as always at start";
    Trigger("mnuWordWrap");
    EXPECT_EQ(Editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    Trigger("mnuWordWrap");
    EXPECT_EQ(Editor()->lineWrapMode(), QPlainTextEdit::NoWrap);

    // Two steps in and one reset must land exactly on the starting size, so the reset has to
    // restore it, not step back once. The steps themselves are checked by direction alone.
    const qreal usual = Editor()->font().pointSizeF();
    Trigger("mnuZoomIn");
    Trigger("mnuZoomIn");
    EXPECT_GT(Editor()->font().pointSizeF(), usual);
    Trigger("mnuZoomReset");
    EXPECT_EQ(Editor()->font().pointSizeF(), usual);
    Trigger("mnuZoomOut");
    EXPECT_LT(Editor()->font().pointSizeF(), usual);
    Trigger("mnuZoomReset");
    // Ctrl+wheel zooms too.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // The event goes to the viewport, where a Qt scroll area takes its wheel input. An angle of
    // 120 is one notch of an ordinary wheel.
    QApplication::sendEvent(Editor()->viewport(), &wheel);
    EXPECT_GT(Editor()->font().pointSizeF(), usual);
}

TEST_F(EditorBasicsTest, LineAndColumnAndGoToLine) {
    EXPECT_EQ(Position(), "Line 1, Column 1");
    Editor()->setPlainText("first\nsecond line\nthird");
    QTextCursor cursor = Editor()->textCursor();
    cursor.setPosition(13);  // "second line" after "second "
    Editor()->setTextCursor(cursor);
    EXPECT_EQ(Position(), "Line 2, Column 8");
    dialogs.line_answer = 3;
    Trigger("mnuGoToLine");
    ASSERT_EQ(dialogs.line_questions.size(), 1u);
    EXPECT_EQ(dialogs.line_questions[0], std::make_pair(2, 3)) << "proposes the line it is on";
    EXPECT_EQ(Position(), "Line 3, Column 1");
    dialogs.line_answer = 0;  // Cancel
    Trigger("mnuGoToLine");
    EXPECT_EQ(Position(), "Line 3, Column 1");
}

TEST_F(EditorBasicsTest, ReplaceWithMatchCaseAndWholeWords) {
    const QString text = "Cat cat concat cat_ CAT";
    // "cat" occurs five times here. Match case drops "Cat" and "CAT"; whole words drops "concat"
    // and also "cat_", since the underscore counts as part of a word. With both set, one
    // occurrence is left.
    const struct {
        bool match_case, whole;
        QString after;
    } cases[] = {{false, false, "dog dog condog dog_ dog"},
                 {true, false, "Cat dog condog dog_ CAT"},
                 {false, true, "dog dog concat cat_ dog"},
                 {true, true, "Cat dog concat cat_ CAT"}};
    for (const auto& c : cases) {
        Editor()->setPlainText(text);
        Replace("cat", "dog", c.match_case, c.whole);
        EXPECT_EQ(Editor()->toPlainText(), c.after) << c.match_case << c.whole;
        // setPlainText clears the undo history, so this step can't reach back into the previous
        // case; it has to undo up to five replacements at once.
        Trigger("mnuUndo");
        EXPECT_EQ(Editor()->toPlainText(), text) << "one step undoes it all";
    }
}

TEST_F(EditorBasicsTest, ReplaceOneAtATime) {
    Editor()->setPlainText("a cat, a cat");
    Trigger("mnuReplace");
    Find<QLineEdit>("FindEdit")->setText("cat");
    Find<QLineEdit>("ReplaceEdit")->setText("dog");
    // Nothing is selected yet, so the first click can only search. The search may still be running
    // when the click returns, hence the wait on Busy before each next step.
    Click("btnReplace");  // finds the first
    QTRY_VERIFY(!Find<TFindBar>("FindBar")->Busy());
    Click("btnReplace");  // replaces it, finds the next
    QTRY_VERIFY(!Find<TFindBar>("FindBar")->Busy());
    EXPECT_EQ(Editor()->toPlainText(), "a dog, a cat");
    EXPECT_EQ(Editor()->textCursor().selectedText(), "cat");
}

}  // namespace
}  // namespace nyx
