// Notes whose names are not UTF-8, or hold controls, open and save under their own bytes, and
// are shown escaped.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <random>

#include "fileops/note_file.h"
#include "support/recording_reporter.h"
#include "ui/main_form_fixture.h"
#include "ui/password_edit.h"
#include "ui/qt_text.h"

namespace nyx {
namespace {

// PathText turns a name's bytes into a QString and PathBytes turns it back; the pair must lose
// nothing, or a listed file could not be opened again. The fixed names cover bad, cut, overlong,
// surrogate and out-of-range sequences.
TEST(PathText, EveryByteStringComesBackWhole) {
    std::mt19937 random(7);
    std::vector<std::string> names = {"plain.nyx",
                                      "caf\xc3\xa9.nyx",
                                      "bad\xff.nyx",
                                      "cut\xe2\x82.nyx",
                                      "overlong\xc0\xaf",
                                      "\xed\xa0\x80surrogate",
                                      "\xf4\x90\x80\x80too-high"};
    // The fixed seed gives the same 2000 names on every run, so a failure can be repeated. Lengths
    // run from 0 to 11, and any byte may occur, NUL and the slash included.
    for (int i = 0; i < 2000; ++i) {
        std::string name(static_cast<std::size_t>(random() % 12), '\0');
        for (char& c : name) c = static_cast<char>(random() % 256);
        names.push_back(name);
    }
    for (const std::string& name : names) EXPECT_EQ(PathBytes(PathText(name)), name);
    EXPECT_EQ(PathText("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9")) << "UTF-8 reads as usual";
}

// A Qt file dialog reads a bad byte as U+FFFD: the one entry that reads so is the one chosen;
// two that read alike are not guessed between.
TEST(PathText, WhatAQtDialogChoseIsFoundByItsBytes) {
    const test::TempDir dir;
    test::WriteFile(dir / "one\xff.nyx", "1");
    const QString as_qt_reads_it = QString::fromStdString(dir.path()) + "/one\uFFFD.nyx";
    EXPECT_EQ(ChosenPathBytes(as_qt_reads_it), dir / "one\xff.nyx");
    // No file called "plain" exists in the directory: a name without U+FFFD comes back as it is,
    // which a name chosen for a new file needs.
    EXPECT_EQ(ChosenPathBytes(QString::fromStdString(dir / "plain")), dir / "plain");
    test::WriteFile(dir / "two\xfe.nyx", "2");
    // The bytes FE and FD both read as U+FFFD, so the two entries look the same to Qt, and the
    // path falls back to plain PathBytes.
    test::WriteFile(dir / "two\xfd.nyx", "3");
    const QString two = QString::fromStdString(dir.path()) + "/two\uFFFD.nyx";
    EXPECT_EQ(ChosenPathBytes(two), PathBytes(two)) << "no guess";
}

TEST_F(MainFormTest, ANoteWhoseNameIsNotUtf8OpensSavesAndShowsEscaped) {
    const std::string path = dir / "odd\xff\x01name.nyx";
    // The note is written without the window, so its bytes on disk are known beforehand. TakeFiles
    // hands over the path, and the note is opened by Return in the password field.
    ASSERT_TRUE(SaveNote(path, u"odd note", Secret("pw")));
    form.TakeFiles({path});
    TypePassword("pw");
    QTest::keyClick(Find<TPasswordEdit>("pwEdit"), Qt::Key_Return);
    ASSERT_EQ(Editor()->toPlainText(), "odd note");
    const QString title = form.windowTitle();
    EXPECT_TRUE(title.contains("odd\\xff\\x01name.nyx")) << title.toStdString();
    EXPECT_FALSE(title.contains(QChar(1)));

    QTest::keyClicks(Editor(), "changed: ");
    Click("btnSaveEditor");
    std::u16string text;
    test::RecordingReporter reporter;
    // Reading back under the original bytes shows that the save replaced this very file; had it
    // gone to another name, the old text would still be here. The new words come first because the
    // cursor stands at the start after opening.
    ASSERT_FALSE(
        OpenNote(
            path, Secret("pw"), [&](std::u16string_view piece) { text += piece; }, reporter)
            .empty);
    EXPECT_EQ(text, u"changed: odd note");
    EXPECT_TRUE(LogLines().last().contains("odd\\xff\\x01name.nyx"))
        << LogLines().last().toStdString();
}

TEST_F(MainFormTest, ATextFileWhoseNameIsNotUtf8Opens) {
    const std::string path = dir / "plain\xfe.txt";
    test::WriteFile(path, "from a text file");
    // OpenInEditor takes a QString, so the byte FE has to survive the trip through PathText for
    // the file to be found.
    form.OpenInEditor(PathText(path));
    EXPECT_EQ(Editor()->toPlainText(), "from a text file");
}

}  // namespace
}  // namespace nyx
