#include "ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/qt_text.h"

namespace nyx {

QStringList TranslationFolders() {
    const QString here = QCoreApplication::applicationDirPath();
    QStringList folders{QDir(here).filePath(QStringLiteral("../share/nyxpad/translations"))};
#ifdef NYX_TRANSLATIONS_INSTALL_DIR
    folders << QStringLiteral(NYX_TRANSLATIONS_INSTALL_DIR);
#endif
    // In the build tree the programs lie one folder below the catalogues (build/src/nyxpad,
    // build/translations); no build folder's path is written into the program, so that it is
    // the same bytes whichever folder it was built in.
    folders << QDir(here).filePath(QStringLiteral("../translations"));
    return folders;
}

bool InstallTranslations(QCoreApplication& app, const QLocale& locale, const QStringList& folders) {
    bool found = false;
    auto* own = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (own->load(locale, QStringLiteral("nyxpad"), QStringLiteral("_"), folder)) {
            found = QCoreApplication::installTranslator(own);
            break;
        }
    }
    if (found) {
        QLocale::setDefault(locale);  // numbers as the language writes them (12.000 in German)
    } else {
        delete own;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString qt_folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString qt_folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qt_folder)) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    return found;
}

std::string Translated(const Phrase& phrase) {
    return phrase.Rendered(
        [](const std::string& source) {
            return ToUtf8(QCoreApplication::translate(kPhraseContext, source.c_str()));
        },
        // In a translated sentence a number is written as the language writes it (12.000 in
        // German); QLocale's default is the catalogue's language once one is installed.
        [](const Phrase& number, bool translated) {
            if (!translated) return number.Text();
            return ToUtf8(QLocale().toString(number.Value(), 'f', number.Decimals()));
        });
}

QString ErrorText(const std::exception& error) {
    return Utf8(Translated(PhraseOf(error)));
}

}  // namespace nyx
