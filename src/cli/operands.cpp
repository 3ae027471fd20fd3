#include "cli/operands.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/utf8.h"
#include "os/path_helpers.h"
#include "os/trash.h"

namespace nyx::cli {
namespace {

void Report(const std::string& name, const std::string& why, CollectedFiles& out) {
    std::fprintf(stderr, "nyxpad-cli: %s: %s\n", PrintableText(name).c_str(), why.c_str());
    ++out.refused;
}

// Trash folders are passed over with one line each, which is no refusal.
bool IsPassedOverTrash(const std::string& folder, bool quiet) {
    if (!IsTrashFolder(folder)) return false;
    if (!quiet) {
        std::fprintf(stderr, "nyxpad-cli: %s: a trash folder, not entered\n",
                     PrintableText(folder).c_str());
    }
    return true;
}

// The rule for what a walk meets besides files and folders to enter: true for an entry that is
// passed over with a note and not counted as refused. Symbolic links are never followed (the
// walk stays inside the folders named), but a link in a tree is no fault of the run, so a
// nightly run over such a tree still ends with status 0; a link named as an operand is the
// batch's to refuse.
bool IsPassedOverInWalk(const std::string& path, mode_t mode, bool quiet) {
    if (S_ISDIR(mode)) return IsPassedOverTrash(path, quiet);
    if (!S_ISLNK(mode)) return false;
    if (!quiet) {
        std::fprintf(stderr, "nyxpad-cli: %s: symbolic link not followed\n",
                     PrintableText(path).c_str());
    }
    return true;
}

void Walk(const std::string& folder, CollectedFiles& out, bool quiet) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        Report(folder, std::strerror(errno), out);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = IncludeTrailingSlash(folder) + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            Report(path, std::strerror(errno), out);
        } else if (IsPassedOverInWalk(path, info.st_mode, quiet)) {
            continue;
        } else if (S_ISDIR(info.st_mode)) {
            Walk(path, out, quiet);
        } else if (S_ISREG(info.st_mode)) {
            out.files.push_back(path);
            out.named.push_back(false);
        } else {
            Report(path, "not a regular file", out);
        }
    }
}

}  // namespace

CollectedFiles CollectFiles(const std::vector<std::string>& operands, bool recursive, bool quiet) {
    CollectedFiles out;
    for (const std::string& operand : operands) {
        struct stat info {};
        if (::lstat(operand.c_str(), &info) != 0) {
            Report(operand, std::strerror(errno), out);
        } else if (S_ISDIR(info.st_mode)) {
            if (recursive) {
                if (!IsPassedOverTrash(operand, quiet)) Walk(operand, out, quiet);
            } else {
                Report(operand, std::strerror(EISDIR), out);
            }
        } else {
            // Files, and links named on purpose: the batch itself says what it does with them.
            out.files.push_back(operand);
            out.named.push_back(true);
        }
    }
    return out;
}

}  // namespace nyx::cli
