// The password field and what the window does with the password: no copies for the clipboard
// or an undo history, a strength meter, a generated passphrase, forgetting it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include "ui/main_form_fixture.h"
#include "ui/password_edit.h"
#include "ui/strength_meter.h"

namespace nyx {
namespace {

class PasswordFieldTest : public MainFormTest {
  protected:
    TPasswordEdit* Field() { return Find<TPasswordEdit>("pwEdit"); }
    std::string Typed() { return std::string(Field()->Password().view()); }
    QString Strength() { return Find<TStrengthMeter>("StrengthMeter")->Text(); }
};

// Typing, moving, deleting and pasting edit the one copy; copy, cut and undo do nothing, also
// while the password is shown, and nothing reaches the clipboard.
TEST_F(PasswordFieldTest, EditsWithoutCopiesUndoOrClipboard) {
    QApplication::clipboard()->setText("untouched");
    Field()->setFocus();
    // A key that types "é", as a keyboard layout sends it.
    const auto type = [&](const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Field(), &press);
        }
    };
    type("sécret");
    EXPECT_EQ(Typed(), "sécret");
    QTest::keyClick(Field(), Qt::Key_Left);
    QTest::keyClick(Field(), Qt::Key_Left);
    QTest::keyClick(Field(), Qt::Key_Backspace);
    QTest::keyClicks(Field(), "C");
    EXPECT_EQ(Typed(), "sécCet");
    Find<QToolButton>("btnShowPassword")->click();
    EXPECT_TRUE(Field()->IsShown());
    for (const QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut}) {
        QTest::keySequence(Field(), QKeySequence(key));
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
    EXPECT_EQ(Typed(), "sécCet") << "cut takes nothing away";
    QTest::keyClick(Field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Field(), Qt::Key_Backspace);
    EXPECT_EQ(Typed(), "");
    QTest::keySequence(Field(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(Typed(), "") << "no undo history brings it back";
    QApplication::clipboard()->setText("from a password manager\nsecond line");
    QTest::keySequence(Field(), QKeySequence(QKeySequence::Paste));
    EXPECT_EQ(Typed(), "from a password manager") << "the first line is pasted";
    EXPECT_EQ(Field()->Length(), 23u);
}

TEST_F(PasswordFieldTest, TheMeterFollowsThePasswordAndTheHiddenNames) {
    EXPECT_EQ(Strength(), "");
    TypePassword("a");
    EXPECT_TRUE(Strength().startsWith("very weak: less than a second on one graphics card"))
        << Strength().toStdString();
    TypePassword("crane amused hazard monsoon thrift");
    const QString five_words = Strength();
    EXPECT_TRUE(five_words.startsWith("fair: ")) << five_words.toStdString();
    Trigger("mnuEncryptFileNames");
    EXPECT_NE(Strength(), five_words) << "hidden names are guessed faster";
    Trigger("mnuEncryptFileNames");
    // The confirmation repeats the warning, and encrypting stays possible.
    TypePassword("hunter2");
    test::WriteFile(dir / "f.txt", "x");
    dialogs.open_answers.push_back({QString::fromStdString(dir / "f.txt")});
    Click("btnEncrypt");
    ASSERT_EQ(dialogs.retype_warnings.size(), 1);
    EXPECT_TRUE(dialogs.retype_warnings[0].startsWith("WARNING: weak password: "));
    EXPECT_TRUE(std::filesystem::exists(dir / "f.gkg.nyx"));
}

TEST_F(PasswordFieldTest, GenerateFillsTheFieldAndShowsThePassphraseOnce) {
    QTest::mouseClick(Find<QToolButton>("btnGenerate"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown_passphrases.size(), 1u);
    const std::string phrase = dialogs.shown_passphrases[0];
    EXPECT_EQ(Typed(), phrase);
    // Six words, five hyphens between them (and one more in each of the list's few hyphenated
    // words, such as "yo-yo").
    EXPECT_GE(std::count(phrase.begin(), phrase.end(), '-'), 5);
    EXPECT_FALSE(Field()->IsShown()) << "shown in the dialog, hidden in the field";
    EXPECT_TRUE(Strength().startsWith("strong: ")) << Strength().toStdString();
    // Not typed, so nothing to confirm.
    test::WriteFile(dir / "f.txt", "x");
    dialogs.open_answers.push_back({QString::fromStdString(dir / "f.txt")});
    Click("btnEncrypt");
    EXPECT_EQ(dialogs.retype_questions, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "f.gkg.nyx"));
}

TEST_F(PasswordFieldTest, ForgettingNowAndWhenIdle) {
    TypePassword("remember me");
    Trigger("mnuForgetPassword");
    EXPECT_TRUE(Field()->IsEmpty());
    EXPECT_EQ(Strength(), "");

    auto* idle = Find<QAction>("mnuForgetWhenIdle");
    EXPECT_FALSE(idle->isChecked()) << "off at start";
    form.SetIdleForgetInterval(300);
    idle->setChecked(true);
    TypePassword("remember me");
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(150);
        QTest::keyClick(Editor(), Qt::Key_Space);  // activity keeps it
    }
    EXPECT_FALSE(Field()->IsEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(Field()->IsEmpty(), 3000);
}

}  // namespace
}  // namespace nyx
