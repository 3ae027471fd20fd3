// The window in German under a German locale, Qt's own texts included.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <filesystem>

#include "base/stream.h"
#include "support/temp_dir.h"
#include "ui/main_form.h"
#include "ui/password_edit.h"
#include "ui/scripted_dialogs.h"
#include "ui/strength_meter.h"
#include "ui/translations.h"

namespace nyx {
namespace {

// Removes the catalogues a test installed, so that the other tests read English.
struct Translated {
    explicit Translated(const QLocale& locale)
        : found(InstallTranslations(*qApp, locale, TranslationFolders())) {}
    ~Translated() {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(QLocale::system());
    }
    bool found;
};

TEST(Translations, TheWindowIsInGermanUnderAGermanLocale) {
    const Translated german(QLocale(QLocale::German, QLocale::Germany));
    if (!german.found) GTEST_SKIP() << "no catalogue built (Qt's LinguistTools were missing)";
    test::ScriptedDialogs dialogs;
    TMainForm form(dialogs);
    auto* tabs = form.findChild<QTabWidget*>("PageControl1");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), "Text bearbeiten");
    EXPECT_EQ(tabs->tabText(2), "Protokoll");
    EXPECT_EQ(form.findChild<QMenu*>("mnuFile")->title(), "&Datei");
    EXPECT_EQ(form.findChild<QAction*>("MenuSaveFile")->text(), "&Speichern");
    EXPECT_EQ(form.findChild<QPushButton*>("btnEncrypt")->text(), "Dateien\nverschlüsseln");
    EXPECT_EQ(form.findChild<QLabel*>("lblPassword")->text(), "&Passwort:");
    // The meter speaks German too, numbers as German writes them.
    auto* field = form.findChild<TPasswordEdit*>("pwEdit");
    field->SetPassword(Secret("a"));
    auto* meter = form.findChild<TStrengthMeter*>("StrengthMeter");
    EXPECT_EQ(meter->Text(), "sehr schwach: weniger als eine Sekunde auf einer Grafikkarte");
    field->SetPassword(Secret("crane amused hazard monsoon thrift"));
    EXPECT_TRUE(meter->Text().startsWith("mittel: etwa ")) << meter->Text().toStdString();
    EXPECT_TRUE(meter->Text().endsWith(" Jahre auf einer Grafikkarte"))
        << meter->Text().toStdString();
    EXPECT_FALSE(meter->Text().contains(QChar(0x2c))) << "12.000, not 12,000";
    // Qt's own buttons come from Qt's catalogue.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
}

// The lines of a real batch, and an error the window shows, in German: sentences with names,
// a verb and counts put in place; the same batch reads in English in every other test.
TEST(Translations, FileOperationsSpeakTheWindowsLanguage) {
    const Translated german(QLocale(QLocale::German, QLocale::Germany));
    if (!german.found) GTEST_SKIP() << "no catalogue built (Qt's LinguistTools were missing)";
    const test::TempDir dir;
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    test::ScriptedDialogs dialogs;
    TMainForm form(dialogs);
    form.show();
    form.findChild<TPasswordEdit*>("pwEdit")->SetPassword(Secret("pw"));
    dialogs.retyped.assign(1, "pw");
    test::WriteFile(dir / "r.txt", "report");
    test::WriteFile(dir / "t%1.txt", "taken");
    test::WriteFile(dir / "t%1.gkg.nyx", "an earlier container");
    test::WriteFile(dir / "h.txt", "linked");
    std::filesystem::create_hard_link(dir / "h.txt", dir / "h2.txt");
    dialogs.open_answers.push_back({QString::fromStdString(dir / "r.txt"),
                                    QString::fromStdString(dir / "t%1.txt"),
                                    QString::fromStdString(dir / "h.txt")});
    QTest::mouseClick(form.findChild<QPushButton*>("btnEncrypt"), Qt::LeftButton);
    QStringList lines =
        form.findChild<QPlainTextEdit*>("MemoLog")->toPlainText().split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.mid(11);  // drop "hh:mm:ss - "
    EXPECT_EQ(lines, (QStringList{
                         "Verschlüssele r.gkg.nyx [r.txt]",
                         "Fehler: [t%1.gkg.nyx] gibt es bereits; [t%1.txt] wurde nicht "
                         "verschlüsselt.",
                         // The verb is a phrase of its own, put into the sentence.
                         "Fehler: [h.txt] hat 1 weiteren Namen (einen harten Link), der mit "
                         "zerstört würde; die Datei wurde nicht verschlüsselt.",
                         "1 verschlüsselt, 0 übersprungen, 2 fehlgeschlagen",
                     }));
    EXPECT_TRUE(std::filesystem::exists(dir / "t%1.txt"));
    // The question before the batch repeated the warning about the weak password.
    EXPECT_EQ(dialogs.retype_warnings,
              QStringList{"WARNUNG: schwaches Passwort: Eine einzige Grafikkarte bräuchte zum "
                          "Erraten weniger als eine Sekunde."});

    // A note cannot be saved over a symbolic link: the error box says so in German.
    std::filesystem::create_symlink(dir / "elsewhere.nyx", dir / "link.nyx");
    QTest::keyClicks(form.findChild<QPlainTextEdit*>("MemoEditor"), "text");
    dialogs.retyped.assign(1, "pw");
    dialogs.save_answers.push_back(QString::fromStdString(dir / "link.nyx"));
    try {
        // Called directly: an exception must not pass through Qt's own frames (QAction's
        // trigger), which are not built to unwind.
        form.MenuSaveAsClick();
        ADD_FAILURE() << "saved over a symbolic link";
    } catch (const EStreamError& e) {
        EXPECT_EQ(ErrorText(e).toStdString(),
                  "„" + (dir / "link.nyx") +
                      "“ kann nicht gespeichert werden. Es ist eine symbolische Verknüpfung; "
                      "speichern Sie stattdessen in die Datei, auf die sie zeigt.");
        EXPECT_EQ(std::string(e.what()).rfind("Cannot save \"", 0), 0u) << "what() stays English";
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.nyx"));
}

TEST(Translations, EnglishNeedsNoCatalogue) {
    const Translated english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_FALSE(english.found);
    test::ScriptedDialogs dialogs;
    TMainForm form(dialogs);
    EXPECT_EQ(form.findChild<QTabWidget*>("PageControl1")->tabText(0), "Edit Text");
}

}  // namespace
}  // namespace nyx
