#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace nyx {

inline QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
inline std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// File names keep their bytes. A name is UTF-8 as a rule, but a file system takes any bytes:
// each byte that is not part of well-formed UTF-8 travels in the window's texts as a lone
// surrogate U+DC80..U+DCFF (as Python's "surrogateescape" does) and becomes that byte again,
// so such a note opens and saves under its own name. Shown, a name goes through PrintableText,
// which writes those bytes as \xHH.
QString PathText(const std::string& path);
std::string PathBytes(const QString& path);

// A translated text (UTF-8) with a name's bytes, unchanged, in place of its "%1".
std::string WithBytes(const QString& pattern, const std::string& bytes);

// A path a Qt file dialog chose. Qt reads names that are not UTF-8 with U+FFFD in place of their
// bad bytes, which names no file; where exactly one entry of the folder reads that way, that
// entry (with its bytes) is meant.
std::string ChosenPathBytes(const QString& path);
QStringList ChosenPaths(const QStringList& paths);

}  // namespace nyx
