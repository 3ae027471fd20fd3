// The window in German under a German locale, Qt's own texts included.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>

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
    // Qt's own buttons come from Qt's catalogue.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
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
