// What a screen reader is told of the window, as Qt's accessibility layer hands it on: the
// password fields are password texts that never give away their characters, and results are
// exposed. Qt's offscreen platform sends no accessibility events; that they arrive, and what
// AT-SPI makes of all this, accessibility_test.py checks from outside.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "ui/find_bar.h"
#include "ui/main_form_fixture.h"
#include "ui/password_edit.h"

namespace nyx {
namespace {

class AccessibilityTest : public MainFormTest {
  protected:
    static QAccessibleInterface* Of(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
};

TEST_F(AccessibilityTest, ThePasswordFieldIsAPasswordTextThatShowsOnlyBullets) {
    auto* field = Find<TPasswordEdit>("pwEdit");
    QAccessibleInterface* a11y = Of(field);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::EditableText);
    EXPECT_TRUE(a11y->state().passwordEdit);
    EXPECT_TRUE(a11y->state().editable);
    EXPECT_TRUE(a11y->state().focusable);
    EXPECT_EQ(a11y->text(QAccessible::Name), "Password");
    QAccessibleTextInterface* text = a11y->textInterface();
    ASSERT_NE(text, nullptr);

    field->setFocus();
    QTest::keyClicks(field, "s3cret");
    EXPECT_EQ(text->characterCount(), 6);
    EXPECT_EQ(text->text(0, -1), QString(6, QChar(0x25CF)));
    EXPECT_EQ(a11y->text(QAccessible::Value), QString(6, QChar(0x25CF)));
    EXPECT_EQ(text->cursorPosition(), 6);
    QTest::keyClick(field, Qt::Key_Home);
    EXPECT_EQ(text->cursorPosition(), 0);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(text->characterCount(), 5);
    // Shown on screen, it stays masked for the screen reader, as it stays out of the clipboard.
    Find<QWidget>("btnShowPassword")->setProperty("checked", true);
    EXPECT_EQ(text->text(0, -1), QString(5, QChar(0x25CF)));
}

// The status bar and the Find bar's result keep their names and expose the text they show now.
TEST_F(AccessibilityTest, ResultsAreExposedUnderTheirNames) {
    auto* status = Find<QLabel>("StatusBar1Text");
    QAccessibleInterface* a11y = Of(status);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::StatusBar);
    TypePassword("pw");
    QTest::keyClicks(Editor(), "text");
    dialogs.save_answers.push_back(QString::fromStdString(dir / "n.nyx"));
    Click("btnSaveEditor");
    const QString said = "File saved as " + QString::fromStdString(dir / "n.nyx");
    EXPECT_EQ(a11y->text(QAccessible::Name), "Last message");
    EXPECT_EQ(a11y->text(QAccessible::Description), said);
    ASSERT_NE(a11y->textInterface(), nullptr);
    EXPECT_EQ(a11y->textInterface()->text(0, -1), said);

    auto* found = Find<QLabel>("FindStatus");
    QAccessibleInterface* result = Of(found);
    ASSERT_NE(result, nullptr);
    Find<TFindBar>("FindBar")->Open();
    QTest::keyClicks(Find<QWidget>("FindEdit"), "nothing like it");
    QTRY_VERIFY(!Find<TFindBar>("FindBar")->Busy());
    EXPECT_EQ(result->text(QAccessible::Name), "Matches");
    EXPECT_EQ(result->text(QAccessible::Description), "Not found");
}

// Every control the keyboard reaches has a name and a role a screen reader can say.
TEST_F(AccessibilityTest, EveryControlHasANameAndARole) {
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&form)) continue;
        QAccessibleInterface* a11y = Of(widget);
        ASSERT_NE(a11y, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(a11y->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        EXPECT_NE(a11y->role(), QAccessible::NoRole) << widget->objectName().toStdString();
    }
}

}  // namespace
}  // namespace nyx
