#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace nyx {

inline QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
inline std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// File names keep their bytes: the locale's file-name encoding in both directions.
inline std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
inline QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace nyx
