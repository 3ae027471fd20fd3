#include "fileops/secure_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "base/file_stream.h"
#include "fileops/file_operations.h"
#include "os/path_helpers.h"
#include "os/random_bytes.h"
#include "os/safe_rename.h"
#include "os/storage_kind.h"

namespace nyx {
namespace {

// Re-creates the file with length 0; failures are ignored.
void TruncateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

// Removes the file now at path (shown under its original name); an Error line when it stays.
bool Remove(const std::string& path, const std::string& original, IReporter& reporter) {
    if (::unlink(path.c_str()) == 0) {
        SyncDirectory(DirectoryPart(path));
        return true;
    }
    reporter.Error("Error: [" + FileNamePart(original) +
                   "] could not be removed: " + std::strerror(errno));
    return false;
}

}  // namespace

std::string RandomName(int length) {
    static constexpr char kAlphabet[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name;
    while (static_cast<int>(name.size()) < length) {
        std::uint8_t b = 0;
        SystemRandom(&b, 1);
        if (b < 248) name += kAlphabet[b % 62];  // 248 = 4 * 62: no bias
    }
    return name;
}

void FileOperations::WarnWhereOverwritingFails(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        const std::string reason = OverwriteLimitation(path);
        if (reason.empty()) continue;
        reporter_.Warning("WARNING: [" + FileNamePart(path) + "] lies on " + reason +
                          ", where overwriting may leave the old content on the device. "
                          "Use full-disk encryption to protect such data.");
        return;
    }
}

FileOutcome FileOperations::SecureDeleteFile(const std::string& path) {
    FileIdentity entry;
    if (IdentityOfEntry(path, entry) && RefusedAsPasswordFile(path, entry, "deleted")) {
        return FileOutcome::Failed;
    }
    return SecureDeleteOneFile(path, reporter_);
}

FileOutcome SecureDeleteOneFile(const std::string& path, IReporter& reporter) {
    const std::string name = FileNamePart(path);
    FileIdentity entry;
    if (!IdentityOfEntry(path, entry)) return FileOutcome::Skipped;
    if (!S_ISREG(entry.mode)) {
        reporter.Error("Error: [" + name + "] is " +
                       (S_ISLNK(entry.mode) ? "a symbolic link" : "not a regular file") +
                       " and was not deleted.");
        return FileOutcome::Failed;
    }
    const TBytes block = RandomBytes(kShredBlockSize);
    const std::int64_t size = FileSizeOf(path);
    const bool reports_progress = size / 1048576 > 100;
    if (size == 0) {
        if (!Remove(path, path, reporter)) return FileOutcome::Failed;
        reporter.Progress("Deleted empty file " + name);
        return FileOutcome::Done;
    }

    TFileStream file(path, FileMode::ReadWrite,
                     {.lock = FileLock::Exclusive, .follow_symlinks = false, .regular_only = true});
    try {
        const std::int64_t piece = std::min<std::int64_t>(kShredBlockSize, size);
        file.SetPosition(0);
        for (std::int64_t position = 0; position < size;) {
            const std::int64_t n = std::min(piece, size - position);
            if (reports_progress && n == piece) {
                reporter.FileProgress(static_cast<int>(position * 100 / size));
            }
            file.Write(block.data(), static_cast<std::size_t>(n));
            position += n;
            if (n == piece && (size - position >= piece || size == position))
                reporter.KeepResponsive();
        }
        // Without this the overwrite may never reach the device before the file is removed.
        file.Sync();
        file.Close();
    } catch (const std::exception& e) {
        reporter.Error("Error: [" + name +
                       "] could not be overwritten and was not deleted: " + e.what());
        return FileOutcome::Failed;
    }

    // A random name hides the old one in the folder's records; then the file goes.
    std::string final_path;
    const std::string folder = DirectoryPart(path);
    try {
        for (int attempt = 0; attempt < 100 && final_path.empty(); ++attempt) {
            const std::string candidate = folder + RandomName(10);
            if (RenameNoReplace(path, candidate)) final_path = candidate;
        }
    } catch (const EStreamError& e) {
        reporter.Error("Error: [" + name +
                       "] was overwritten but could not be renamed: " + e.what());
        return FileOutcome::Failed;
    }
    if (final_path.empty()) final_path = path;
    TruncateFile(final_path);
    if (!Remove(final_path, path, reporter)) return FileOutcome::Failed;
    reporter.Progress("Securely Deleted " + name);
    return FileOutcome::Done;
}

}  // namespace nyx
