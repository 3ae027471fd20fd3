// Smaller things a careful user notices: stale messages, a stricter warning, the window's width
// on a small screen, the keyboard, the menus, right to left, and pictures on a dark style.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "fileops/note_file.h"
#include "password/password_strength.h"
#include "ui/button_pictures.h"
#include "ui/main_form_fixture.h"
#include "ui/password_edit.h"

namespace nyx {
namespace {

class WindowDetailsTest : public MainFormTest {
  protected:
    QString Status() { return Find<QLabel>("StatusBar1Text")->text(); }
};

TEST_F(WindowDetailsTest, AWarningOfAWrongPasswordGoesOnceTheRightOneOpensTheNote) {
    const std::string path = dir / "n.nyx";
    ASSERT_TRUE(SaveNote(path, u"a note in plain words", Secret("right one")));
    TypePassword("wrong one");
    form.OpenInEditor(QString::fromStdString(path));
    ASSERT_TRUE(Status().contains("may be wrong")) << Status().toStdString();
    TypePassword("right one");
    form.OpenInEditor(QString::fromStdString(path));
    EXPECT_EQ(Editor()->toPlainText(), "a note in plain words");
    EXPECT_FALSE(Status().contains("may be wrong")) << Status().toStdString();
}

// A password confirmed as good enough for containers may be weak for hidden names: turning them
// on says so, and the next encryption asks for the password again with the warning.
TEST_F(WindowDetailsTest, HiddenNamesTurnedOnLaterAskAgain) {
    const char* password = "crane amused hazard monsoon thrift";
    ASSERT_FALSE(WeakPasswordWarning(Secret(password), false));
    ASSERT_TRUE(WeakPasswordWarning(Secret(password), true));
    TypePassword(password);
    test::WriteFile(dir / "a.txt", "a");
    dialogs.open_answers.push_back({QString::fromStdString(dir / "a.txt")});
    Click("btnEncrypt");
    ASSERT_EQ(dialogs.retype_questions, 1);
    Trigger("mnuEncryptFileNames");
    EXPECT_TRUE(LogLines().last().startsWith("WARNING: weak password"))
        << LogLines().last().toStdString();
    test::WriteFile(dir / "b.txt", "b");
    dialogs.retyped.assign(1, password);
    dialogs.open_answers.push_back({QString::fromStdString(dir / "b.txt")});
    Click("btnEncrypt");
    EXPECT_EQ(dialogs.retype_questions, 2);
    EXPECT_TRUE(dialogs.retype_warnings.last().startsWith("WARNING: weak password"));
}

// The meter's longest text asks no width of the window: it is shortened, whole in its tooltip.
TEST_F(WindowDetailsTest, TheMeterNeverWidensTheWindow) {
    auto* meter = Find<QWidget>("StrengthMeter");
    const int before = meter->minimumSizeHint().width();
    TypePassword("a");
    EXPECT_EQ(meter->minimumSizeHint().width(), before);
    EXPECT_TRUE(meter->toolTip().startsWith("very weak: "));
}

TEST_F(WindowDetailsTest, ReturnPressesTheFocusedButton) {
    QApplication::setActiveWindow(&form);
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* shred = Find<QPushButton>("btnSecureDelete");
    shred->setFocus();
    QTest::keyClick(shred, Qt::Key_Return);
    QTRY_COMPARE(dialogs.opened_with.size(), 1);
}

TEST_F(WindowDetailsTest, SecureDeleteHasAMenuEntryAndAShortcut) {
    auto* entry = Find<QAction>("MenuSecureDelete");
    EXPECT_FALSE(entry->shortcut().isEmpty());
    entry->trigger();
    EXPECT_EQ(dialogs.opened_with.size(), 1);
}

TEST_F(WindowDetailsTest, TheLogCanBeReadWithTheKeyboard) {
    auto* log = Find<QPlainTextEdit>("MemoLog");
    EXPECT_TRUE(log->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_NE(log->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowDetailsTest, RightToLeftMirrorsTheBatchButtons) {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    form.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_GT(Find<QPushButton>("btnEncrypt")->x(), Find<QPushButton>("btnSecureDelete")->x());
    form.setLayoutDirection(Qt::LeftToRight);
    QApplication::processEvents();
    EXPECT_LT(Find<QPushButton>("btnEncrypt")->x(), Find<QPushButton>("btnSecureDelete")->x());
}

double Luminance(QColor c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The blue pictures (the disk, the arrow) stand out from a dark window by at least 3 to 1, as
// graphics should (WCAG 2.1, 1.4.11), and from a light one.
TEST(ButtonPictures, BluePicturesStandOutOnDarkAndLightStyles) {
    const struct {
        Picture picture;
        QPoint at;  // a point of the blue
    } blues[] = {{Picture::Floppy, {4, 11}}, {Picture::OpenArrow, {19, 8}}};
    for (const QColor& window : {QColor(35, 35, 38), QColor(239, 239, 239)}) {
        const bool dark = window.lightness() < 128;
        for (const auto& blue : blues) {
            const QImage image = ButtonPicture(blue.picture, 1.0, dark).toImage();
            const QColor colour = image.pixelColor(blue.at);
            ASSERT_EQ(colour.alpha(), 255);
            EXPECT_GE(Contrast(colour, window), 3.0)
                << static_cast<int>(blue.picture) << (dark ? " dark" : " light");
        }
    }
}

// Files given on the command line: the window opens on the tab that lists them and says so.
TEST_F(WindowDetailsTest, GivenFilesAreAnnouncedOnTheirTab) {
    test::WriteFile(dir / "a.txt", "a");
    test::WriteFile(dir / "b.pdf", "b");
    form.TakeFiles({dir / "a.txt", dir / "b.pdf"});
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 1);
    EXPECT_TRUE(Status().startsWith("Note: 2 files were given")) << Status().toStdString();
}

}  // namespace
}  // namespace nyx
