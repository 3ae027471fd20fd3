#include "fileops/secure_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

#include "base/file_stream.h"
#include "fileops/file_operations.h"
#include "fileops/other_names.h"
#include "fileops/present_file.h"
#include "os/held_folder.h"
#include "os/path_helpers.h"
#include "os/random_bytes.h"
#include "os/safe_rename.h"
#include "os/storage_kind.h"

namespace nyx {
namespace {

// Re-creates the file with length 0; failures are ignored.
void TruncateFile(const HeldFolder& folder, const std::string& name) {
    const int fd =
        ::openat(folder.Descriptor(), name.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

// Removes the file name of folder (shown under its original name); an Error line when it stays.
bool Remove(const HeldFolder& folder, const std::string& name, const std::string& original,
            IReporter& reporter) {
    if (::unlinkat(folder.Descriptor(), name.c_str(), 0) == 0) {
        SyncDirectory(folder.Descriptor());
        return true;
    }
    reporter.Error(Phrase("Error: [%1] could not be removed: %2", FileNamePart(original),
                          std::strerror(errno)));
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
        // Bytes 248 to 255 are drawn again; otherwise the characters 0 to 7 would each have 5
        // chances in 256 and the others 4.
        if (b < 248) name += kAlphabet[b % 62];  // 248 = 4 * 62: no bias
    }
    return name;
}

void FileOperations::WarnWhereOverwritingFails(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        const std::optional<Phrase> reason = OverwriteLimitation(path);
        if (!reason) continue;
        reporter_.Warning(
            Phrase("WARNING: [%1] lies on %2, where overwriting may leave the old "
                   "content on the device. Use full-disk encryption to protect such "
                   "data.",
                   FileNamePart(path), *reason));
        return;
    }
}

StartedFile FileOperations::StartSecureDelete(const std::string& path, FlushGroup& flushes) {
    const HeldFolderPtr folder = FolderOf(path);
    FileIdentity entry;
    if (IdentityOfEntryAt(folder->Descriptor(), FileNamePart(path), entry) &&
        RefusedAsPasswordFile(path, entry, Phrase("deleted"))) {
        return {FileOutcome::Failed, nullptr};
    }
    return StartShredding(folder, path, reporter_, flushes);
}

namespace {

// A file overwritten and awaiting its group's flush; then it is renamed and removed. It stays
// open until then: the overwrite must reach the device before the file goes.
class Shredding final : public GroupedFile {
  public:
    Shredding(HeldFolderPtr folder, std::string path, std::unique_ptr<TFileStream> file,
              IReporter& reporter)
        : folder_(std::move(folder)),
          path_(std::move(path)),
          file_(std::move(file)),
          reporter_(reporter) {}

    bool NextStep(FlushGroup& flushes) override {
        ++steps_taken_;
        file_.reset();
        const std::string name = FileNamePart(path_);
        // A random name hides the old one in the folder's records; then the file goes.
        std::string final_name;
        const int at = folder_->Descriptor();
        try {
            for (int attempt = 0; attempt < 100 && final_name.empty(); ++attempt) {
                const std::string candidate = RandomName(10);
                if (RenameNoReplaceAt(at, name, candidate)) final_name = candidate;
            }
        } catch (const EStreamError& e) {
            reporter_.Error(Phrase("Error: [%1] was overwritten but could not be renamed: %2", name,
                                   PhraseOf(e)));
            outcome = FileOutcome::Failed;
            return false;
        }
        if (final_name.empty()) final_name = name;
        TruncateFile(*folder_, final_name);
        if (::unlinkat(at, final_name.c_str(), 0) != 0) {
            reporter_.Error(
                Phrase("Error: [%1] could not be removed: %2", name, std::strerror(errno)));
            outcome = FileOutcome::Failed;
            return false;
        }
        flushes.AddFolder(folder_);
        reporter_.Progress(Phrase("Securely Deleted %1", name));
        return false;
    }

    void FlushFailed(const std::string& reason) override {
        if (steps_taken_ > 0) return;  // only the removal's record may be lost
        reporter_.Error(Phrase("Error: [%1] could not be overwritten and was not deleted: %2",
                               FileNamePart(path_), reason));
        outcome = FileOutcome::Failed;
    }

  private:
    const HeldFolderPtr folder_;
    const std::string path_;
    std::unique_ptr<TFileStream> file_;
    IReporter& reporter_;
    int steps_taken_ = 0;
};

}  // namespace

StartedFile StartShredding(const HeldFolderPtr& folder, const std::string& path,
                           IReporter& reporter, FlushGroup& flushes) {
    const std::string name = FileNamePart(path);
    FileIdentity entry;
    if (const auto outcome =
            OutcomeUnlessThere(*folder, name, entry, Phrase("deleted"), reporter)) {
        return {*outcome, nullptr};
    }
    if (!S_ISREG(entry.mode)) {
        reporter.Error(
            S_ISLNK(entry.mode)
                ? Phrase("Error: [%1] is a symbolic link and was not deleted.", name)
                : Phrase("Error: [%1] is not a regular file and was not deleted.", name));
        return {FileOutcome::Failed, nullptr};
    }
    // Overwriting a file of several names would empty every one of them (a snapshot made with
    // cp -al, a backup of hard links).
    if (entry.links > 1) {
        reporter.Error(OtherNamesRefusal(name, entry.links, Phrase("deleted")));
        return {FileOutcome::Failed, nullptr};
    }
    const std::int64_t size = entry.size;
    const bool reports_progress = size / 1048576 > 100;
    if (size == 0) {
        if (!Remove(*folder, name, path, reporter)) return {FileOutcome::Failed, nullptr};
        reporter.Progress(Phrase("Deleted empty file %1", name));
        return {FileOutcome::Done, nullptr};
    }

    std::unique_ptr<TFileStream> file = OpenToOverwrite(*folder, name, path);
    // The file opened is the one overwritten: its names are counted again through it, in case a
    // name was linked to it since it was looked at.
    const FileIdentity opened = file->Identity();
    if (opened.links > 1) {
        reporter.Error(OtherNamesRefusal(name, opened.links, Phrase("deleted")));
        return {FileOutcome::Failed, nullptr};
    }
    // The file overwritten is the one looked at: another put at its name meanwhile stays.
    if (!opened.SameContentAs(entry)) {
        reporter.Error(
            Phrase("Error: [%1] changed after it was looked at; it was kept as it is "
                   "and not deleted.",
                   name));
        return {FileOutcome::Failed, nullptr};
    }
    try {
        // A small file takes only as many random bytes as it holds.
        const TBytes block =
            RandomBytes(static_cast<std::int32_t>(std::min<std::int64_t>(kShredBlockSize, size)));
        const std::int64_t piece = static_cast<std::int64_t>(block.size());
        file->SetPosition(0);
        for (std::int64_t position = 0; position < size;) {
            const std::int64_t n = std::min(piece, size - position);
            if (reports_progress && n == piece) {
                reporter.FileProgress(static_cast<int>(position * 100 / size));
            }
            file->Write(block.data(), static_cast<std::size_t>(n));
            position += n;
            if (n == piece && (size - position >= piece || size == position))
                reporter.KeepResponsive();
        }
        // Made durable by the group's flush, before the file is removed.
        flushes.AddFile(file->Descriptor());
    } catch (const std::exception& e) {
        reporter.Error(Phrase("Error: [%1] could not be overwritten and was not deleted: %2", name,
                              PhraseOf(e)));
        return {FileOutcome::Failed, nullptr};
    }
    return {FileOutcome::Done,
            std::make_unique<Shredding>(folder, path, std::move(file), reporter)};
}

}  // namespace nyx
