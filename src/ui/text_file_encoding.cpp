// Decoded by hand rather than through a codec class: Qt 6 keeps QTextCodec out of its core
// module, and these three encodings are all a .txt file of the editor can be in.
#include "ui/text_file_encoding.h"

namespace nyx {
namespace {

QString FromUtf16(const QByteArray& bytes, bool little_endian) {
    QString text;
    text.reserve(static_cast<int>(bytes.size() / 2));
    for (decltype(bytes.size()) i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Surrogate pairs need nothing special: QString holds UTF-16 code units as they come.
        text.append(QChar(
            static_cast<char16_t>(little_endian ? first | second << 8 : first << 8 | second)));
    }
    // A repeated mark right after the first is not text either, as QString::fromUtf8 has it.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

}  // namespace

QString DecodeTextFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) return FromUtf16(bytes.mid(2), true);
    if (bytes.startsWith("\xFE\xFF")) return FromUtf16(bytes.mid(2), false);
    return QString::fromUtf8(bytes);
}

}  // namespace nyx
