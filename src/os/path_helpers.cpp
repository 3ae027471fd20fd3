/*
 * Splits paths as plain strings, asks the file system what stands at a name, and builds numbered
 * names from both. The string helpers rest on one search for the last slash, and the existence
 * tests share Examine, which keeps "nothing there" apart from "could not tell". MakeNameUnique
 * takes its test for used names as a parameter, with EntryExists as the default. Nothing here
 * keeps state between calls.
 */
#include "os/path_helpers.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/stream.h"

namespace nyx {
namespace {

// On Linux a backslash is an ordinary character of a file name; only "/" separates.
std::size_t LastSeparator(std::string_view path) {
    return path.rfind('/');
}

std::uint64_t TickCountMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before multiplying, so the product is 64-bit: 2 s and 345678901 ns give 2345.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

// Digits only, with at least one that is not zero: "007" passes, while "000", "-01" and an empty
// string do not.
bool IsPositiveNumber(std::string_view s) {
    if (s.empty()) return false;
    bool nonzero = false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        nonzero = nonzero || c != '0';
    }
    return nonzero;
}

}  // namespace

// The slash stays with the folder, so this part followed by FileNamePart gives back the path:
// "a/b.txt" splits into "a/" and "b.txt".
std::string DirectoryPart(std::string_view path) {
    const std::size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string FileNamePart(std::string_view path) {
    const std::size_t sep = LastSeparator(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ExtensionOf(std::string_view path) {
    // Searching the name alone keeps a dot in a folder from counting: "v1.2/readme" has no
    // extension.
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot);
}

std::int64_t FileSizeOf(const std::string& path) {
    // Opened for reading and writing on purpose: a file that cannot be written is refused here.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        throw EInOutError(Phrase("Cannot open file \"%1\". %2", path, std::strerror(error)), error);
    }
    struct stat info {};
    const int rc = ::fstat(fd, &info);
    // Saved before close can change it; it means something only when fstat failed.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        throw EInOutError(Phrase("Cannot read the size of \"%1\". %2", path, std::strerror(error)),
                          error);
    return info.st_size;
}

// Applying it twice restores the text, since 13 + 13 = 26: N becomes A, and A becomes N. Other
// bytes pass unchanged.
std::string Rot13(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>('A' + (c - 'A' + 13) % 26);
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    }
    return out;
}

std::string FileNameWithoutExt(std::string_view path) {
    const std::string name = FileNamePart(path);
    // The extension is a suffix of this same name, so the subtraction cannot go below zero.
    return name.substr(0, name.size() - ExtensionOf(path).size());
}

std::string StripLastExtension(std::string_view path) {
    return IncludeTrailingSlash(DirectoryPart(path)) + FileNameWithoutExt(path);
}

std::string IncludeTrailingSlash(std::string_view text) {
    std::string out(text);
    // Empty stays empty: a slash added to it would turn the working folder into the root.
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

bool IsBracedName(std::string_view path) {
    const std::string name = FileNamePart(path);
    // The size is tested first because front and back are undefined on an empty string.
    return name.size() >= 2 && name.front() == '{' && name.back() == '}';
}

namespace {

// stat (or lstat): false for a name that leads nowhere (no such entry, or a file where a folder
// should be on the way). Any other failure (no permission, a loop of links, a size this build
// could not represent) raises EInOutError: it is never taken for "does not exist".
bool Examine(const std::string& path, bool follow_links, struct stat& info) {
    if ((follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0)
        return true;
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return false;
    throw EInOutError(Phrase("Cannot examine \"%1\". %2", path, std::strerror(error)), error);
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return Examine(path, true, info) && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return Examine(path, true, info) && S_ISDIR(info.st_mode);
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    return Examine(path, false, info);
}

bool MakeNameUnique(std::string& path) {
    return MakeNameUnique(path,
                          [](const std::string& candidate) { return EntryExists(candidate); });
}

// Counts up a number at the end of the name, or starts one with "-001". The extension begins at
// the first dot here, unlike in ExtensionOf: a taken docs/report.tar.gz gives
// docs/report-001.tar.gz, then docs/report-002.tar.gz.
bool MakeNameUnique(std::string& path, const std::function<bool(const std::string&)>& taken) {
    if (!taken(path)) return false;
    const std::string name = FileNamePart(path);
    const std::size_t first_dot = name.find('.');
    const std::string stem = FileNameWithoutExt(path);
    const std::string base_of_path =
        IncludeTrailingSlash(DirectoryPart(path)) + stem.substr(0, stem.find('.'));
    const std::string ext = first_dot == std::string::npos ? std::string() : name.substr(first_dot);

    std::string base = base_of_path;
    std::string suffix = base.size() < 3 ? base : base.substr(base.size() - 3);
    std::string candidate = path;
    for (int pass = 1; pass <= 1000 && taken(candidate); ++pass) {
        // A name already ending in a number continues it: scan007.png leads to scan008.png. "000"
        // does not count as one, so scan000.png leads to scan000-001.png. Once this holds it keeps
        // holding, as suffix is not reread; the current digits come from base.
        if (IsPositiveNumber(suffix)) {
            const std::string digits = base.size() < 3 ? base : base.substr(base.size() - 3);
            const int n = std::stoi(digits) + 1;
            // The number keeps three digits, so after 999 the loop gives up and the tick count is
            // used instead.
            if (n > 999) break;
            char padded[16];
            std::snprintf(padded, sizeof padded, "%03d", n);
            base = base.substr(0, base.size() < 3 ? 0 : base.size() - 3) + padded;
            candidate = base + ext;
        } else {
            base += "-001";
            suffix = "001";
            candidate = base + ext;
        }
    }
    // Built from the original base, without the numbers tried: scan999.png at tick 5000 becomes
    // scan9995000.png.
    if (taken(candidate)) candidate = base_of_path + std::to_string(TickCountMs()) + ext;
    const bool changed = candidate != path;
    path = candidate;
    return changed;
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        // A name that cannot be examined ends the search like one that is no link, which is how a
        // link to a file not yet created yields that file's path.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) return current;
        // readlink adds no terminating zero, so the length it returns sets the end.
        const std::string link(target, static_cast<std::size_t>(n));
        // A relative target counts from the folder of the link, not from the working folder:
        // a/link pointing to b/f leads to a/b/f.
        current = link.front() == '/' ? link : DirectoryPart(current) + link;
    }
    throw EInOutError(Phrase("Cannot follow \"%1\". %2", path, std::strerror(ELOOP)), ELOOP);
}

}  // namespace nyx
