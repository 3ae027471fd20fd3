#include "cli/operands.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/stream.h"
#include "os/path_helpers.h"
#include "os/trash.h"
#include "text/utf8.h"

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

// The names in folder, in name order.
std::vector<std::string> NamesIn(const HeldFolder& folder) {
    std::vector<std::string> names;
    const int fd = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throw EInOutError(std::strerror(error), error);
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void Walk(const HeldFolderPtr& folder, const std::string& shown, CollectedFiles& out, bool quiet) {
    std::vector<std::string> names;
    try {
        names = NamesIn(*folder);
    } catch (const EInOutError& e) {
        Report(shown, e.what(), out);
        return;
    }
    out.folders->Hold(IncludeTrailingSlash(shown), folder, true);
    for (const std::string& name : names) {
        const std::string path = IncludeTrailingSlash(shown) + name;
        struct stat info {};
        if (::fstatat(folder->Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            Report(path, std::strerror(errno), out);
        } else if (IsPassedOverInWalk(path, info.st_mode, quiet)) {
            continue;
        } else if (S_ISDIR(info.st_mode)) {
            HeldFolderPtr child;
            try {
                child = HeldFolder::OpenChild(folder, name, path);
            } catch (const EInOutError& e) {
                // Replaced by a link or a file since it was looked at: not entered.
                Report(path, std::strerror(e.ErrorCode()), out);
                continue;
            }
            if (child->Device() != info.st_dev || child->Inode() != info.st_ino) {
                Report(path, "changed while it was looked at; not entered", out);
                continue;
            }
            Walk(child, path, out, quiet);
        } else if (S_ISREG(info.st_mode)) {
            out.files.push_back(path);
            out.named.push_back(false);
        } else {
            Report(path, "not a regular file", out);
        }
    }
}

// A folder named as an operand, held from now on; nothing (and a line) when it cannot be.
HeldFolderPtr OpenOperandFolder(const std::string& operand, const struct stat& looked_at,
                                CollectedFiles& out) {
    try {
        HeldFolderPtr folder = HeldFolder::Open(operand);
        if (folder->Device() == looked_at.st_dev && folder->Inode() == looked_at.st_ino) {
            return folder;
        }
        Report(operand, "changed while it was looked at; not entered", out);
    } catch (const EInOutError& e) {
        Report(operand, std::strerror(e.ErrorCode()), out);
    }
    return nullptr;
}

}  // namespace

CollectedFiles CollectFiles(const std::vector<std::string>& operands, bool recursive, bool quiet) {
    CollectedFiles out;
    RaiseDescriptorLimit();
    for (const std::string& operand : operands) {
        struct stat info {};
        if (::lstat(operand.c_str(), &info) != 0) {
            Report(operand, std::strerror(errno), out);
        } else if (S_ISDIR(info.st_mode)) {
            if (!recursive) {
                Report(operand, std::strerror(EISDIR), out);
            } else if (!IsPassedOverTrash(operand, quiet)) {
                if (const HeldFolderPtr folder = OpenOperandFolder(operand, info, out)) {
                    Walk(folder, operand, out, quiet);
                }
            }
        } else {
            // Files, and links named on purpose: the batch itself says what it does with them.
            out.files.push_back(operand);
            out.named.push_back(true);
            out.folders->NameFile(operand);
            try {
                (void)out.folders->FolderOf(operand);  // held from now on
            } catch (const EInOutError&) {
                // The batch says what became of the file.
            }
        }
    }
    return out;
}

}  // namespace nyx::cli
