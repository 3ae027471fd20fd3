/*
 * Carries file names between the file system's bytes and Qt's UTF-16 without losing bytes that are
 * not UTF-8. PathText escapes such bytes as lone surrogates and PathBytes turns them back;
 * ChosenPathBytes looks up the real name when a Qt dialog has already replaced them, and
 * ChosenPaths puts its result into the escaped form.
 */
#include "ui/qt_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "os/path_helpers.h"
#include "text/utf8.h"

namespace nyx {
namespace {

// Adding the byte gives its surrogate: 0xFF becomes U+DCFF. Only bytes from 0x80 up are escaped,
// hence the range starting at U+DC80.
constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscapedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

}  // namespace

QString PathText(const std::string& path) {
    QString text;
    text.reserve(static_cast<int>(path.size()));
    std::size_t at = 0;
    while (at < path.size()) {
        // The longest well-formed sequence here (one character), else one byte escaped.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(path[at]);
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        if (lead >= 0xF0 && lead <= 0xF4) length = 4;
        // Near the end of the path substr returns fewer bytes than asked; the size check below
        // then treats the lead byte as malformed.
        const std::string_view sequence = std::string_view(path).substr(at, length);
        if (lead < 0x80) {
            text.append(QChar(static_cast<char16_t>(lead)));
        } else if (sequence.size() == length && length > 1 && IsValidUtf8(sequence)) {
            text.append(QString::fromUtf8(sequence.data(), static_cast<int>(length)));
        } else {
            // Only this one byte is consumed, so the bytes after it are examined afresh and a good
            // character right behind a bad byte survives.
            text.append(QChar(static_cast<char16_t>(kEscapeBase + lead)));
            length = 1;
        }
        at += length;
    }
    return text;
}

std::string PathBytes(const QString& path) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    const char16_t* units = reinterpret_cast<const char16_t*>(path.utf16());
    const auto count = static_cast<std::size_t>(path.size());
    std::size_t run = 0;  // start of the units not yet written
    // The loop runs one step past the end to write the last run. For "a", U+DCFF, "b" it writes
    // "a" and byte FF at i = 1, then "b" at i = 3.
    for (std::size_t i = 0; i <= count; ++i) {
        // Pairs must be skipped first: U+1F480 is D83D DC80, and its low half alone would look
        // like the escaped byte 80.
        if (i < count && units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < count &&
            units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            ++i;  // a pair: one character, whatever its low half
            continue;
        }
        if (i < count && !IsEscapedByte(units[i])) continue;
        Utf16Encoder encoder;
        encoder.Feed(std::u16string_view(units + run, i - run), bytes);
        encoder.Finish(bytes);
        if (i < count) bytes.push_back(static_cast<char>(units[i] - kEscapeBase));
        run = i + 1;
    }
    return bytes;
}

// The bytes are inserted after the conversion to UTF-8, so they never pass through a QString. Only
// the first "%1" is replaced.
std::string WithBytes(const QString& pattern, const std::string& bytes) {
    const std::string text = ToUtf8(pattern);
    const auto at = text.find("%1");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + bytes + text.substr(at + 2);
}

std::string ChosenPathBytes(const QString& path) {
    std::string bytes = PathBytes(path);
    struct stat status {};
    // A name may really contain U+FFFD, so a path that exists is taken as it is; lstat also
    // accepts a dangling link.
    if (!path.contains(QChar(0xFFFD)) || ::lstat(bytes.c_str(), &status) == 0) return bytes;
    const std::string folder = DirectoryPart(bytes);
    const QString wanted = path.mid(path.lastIndexOf('/') + 1);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                  ::closedir);
    if (!dir) return bytes;
    std::string found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (QString::fromUtf8(name.data(), static_cast<int>(name.size())) == wanted) {
            found = name;
            ++matches;
        }
    }
    // Names ending in FE and in FF read alike, so with several matches, or none, the path is left
    // unchanged rather than guessed.
    if (matches != 1) return bytes;
    return folder + found;
}

// One path out for each one in, in the same order; SaveFile relies on this when it calls first().
QStringList ChosenPaths(const QStringList& paths) {
    QStringList chosen;
    for (const QString& path : paths) chosen << PathText(ChosenPathBytes(path));
    return chosen;
}

}  // namespace nyx
