#pragma once

#include <QByteArray>
#include <QString>

namespace nyx {

// The text of a plain .txt file's bytes: a byte-order mark selects UTF-8, UTF-16LE or
// UTF-16BE and is not part of the text (nor is a second mark right after it); without one the
// bytes are UTF-8. A last odd byte of UTF-16 (half a code unit) is dropped.
QString DecodeTextFile(const QByteArray& bytes);

}  // namespace nyx
