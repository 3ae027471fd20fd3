#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <string>

#include "base/phrase.h"

class QCoreApplication;
class QLocale;

namespace nyx {

// Where the program's catalogues (nyxpad_de.qm, ...) are looked for, in order: beside the
// installed program (../share/nyxpad/translations), the folder the build installs to, and the
// build's own folder of them.
QStringList TranslationFolders();

// Installs the catalogues for the user's language (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG, as
// Qt reads them): the program's own from folders, and Qt's own texts (its dialogs' buttons) from
// Qt's translations. English, the source language, needs none. Returns whether the program's
// catalogue was found. Call before the first window is made.
bool InstallTranslations(QCoreApplication& app, const QLocale& locale, const QStringList& folders);

// The context the core's phrases have in the catalogue.
inline constexpr char kPhraseContext[] = "nyx";

// A phrase of the core (a file operation's line, an error) in the user's language, as UTF-8:
// its source through the catalogue, each part translated in its turn and put in place in one
// pass; a plain text as it is.
std::string Translated(const Phrase& phrase);
// What an error that reaches the window says, in the user's language.
QString ErrorText(const std::exception& error);

}  // namespace nyx
