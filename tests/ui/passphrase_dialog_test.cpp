// The new-passphrase dialog shows the whole phrase and uses it only once it has been typed.
#include "ui/passphrase_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "ui/main_form_fixture.h"
#include "ui/password_edit.h"

namespace nyx {
namespace {

const char* const kPhrase = "unbuckle-trombone-marmalade-quizzical-hedgehog-lighthouse";

QPushButton* OkButton(TPassphraseDialog& dialog) {
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->text().contains("Use")) return button;
    }
    return nullptr;
}

TEST(PassphraseDialog, UsedOnlyOnceTypedAsShown) {
    TPassphraseDialog dialog{Secret(kPhrase)};
    dialog.show();
    QPushButton* ok = OkButton(dialog);
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    auto* typed = dialog.findChild<TPasswordEdit*>("PassphraseTyped");
    ASSERT_NE(typed, nullptr);
    typed->setFocus();
    QTest::keyClicks(typed, QString(kPhrase).chopped(1));
    EXPECT_FALSE(ok->isEnabled()) << "one letter short";
    EXPECT_FALSE(dialog.Matches());
    QTest::keyClicks(typed, "e");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(dialog.Matches());
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// However narrow the screen, the dialog stays within it and every text, the phrase above all,
// is shown whole (wrapped, not cut), in a monospaced font that the mouse cannot select.
TEST(PassphraseDialog, TheWholePhraseIsShownWithinTheScreen) {
    TPassphraseDialog dialog{Secret(kPhrase)};
    dialog.show();
    QApplication::processEvents();
    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_LE(dialog.width(), screen.width());
    for (const char* name : {"PassphraseIntro", "PassphraseText", "PassphraseAsk"}) {
        auto* label = dialog.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(label->wordWrap()) << name;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
    }
    auto* phrase = dialog.findChild<QLabel*>("PassphraseText");
    EXPECT_EQ(phrase->text(), kPhrase);
    EXPECT_TRUE(phrase->font().fixedPitch());  // asked for: the platform's fonts decide
    EXPECT_GT(phrase->font().pointSizeF(), dialog.font().pointSizeF());
    EXPECT_FALSE(phrase->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(phrase->textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

class GenerateTest : public MainFormTest {};

TEST_F(GenerateTest, APassphraseNotTypedIsNotUsed) {
    TypePassword("kept");
    dialogs.passphrase_typed = false;
    QTest::mouseClick(Find<QToolButton>("btnGenerate"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown_passphrases.size(), 1u);
    EXPECT_EQ(Find<TPasswordEdit>("pwEdit")->Password().view(), "kept");
}

}  // namespace
}  // namespace nyx
