#include <sys/stat.h>

#include <memory>
#include <optional>
#include <utility>

#include "base/file_stream.h"
#include "container/container_codec.h"
#include "container/file_names.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/present_file.h"
#include "fileops/same_content.h"
#include "fileops/signature_guard.h"
#include "fileops/transform_file.h"
#include "os/path_helpers.h"
#include "os/pending_file.h"
#include "os/trash.h"

namespace nyx {
namespace {

// Where a container stands after its hidden name (if any) has been given back.
struct NamedContainer {
    std::string path;
    std::string hidden_path;  // the GUID name it had; empty when its name was visible
};

// Gives a hidden-name container its stored name back; nothing (after the three-line warning)
// when the trailer holds no name under this password.
std::optional<NamedContainer> RestoreName(const std::string& path, const Secret& password,
                                          IReporter& reporter) {
    const NameRestore restore = DecryptFileNameOnDisk(path, password);
    if (restore.TrailerSize == 0) {
        const std::string n = FileNamePart(path);
        reporter.Report({Severity::kWarning,
                         {"WARNING: Either " + n + " is not an encrypted file.",
                          "or the wrong password was used.", n + " has not been decrypted."}});
        return std::nullopt;
    }
    return NamedContainer{restore.NewPath, restore.OldPath};
}

// True for names batch decryption takes: a ".nyx" container that is not an editor note.
bool IsBatchContainerName(const std::string& path, IReporter& reporter) {
    if (ExtensionOf(path) != ".nyx") {
        reporter.Note("Skipping decryption of unencrypted file [" + path + "]");
        return false;
    }
    if (IsContainerName(path)) {
        reporter.Report({Severity::kNote,
                         {"Skipping decryption of encrypted text file [" + path + "]",
                          "Open this file in the text editor"}});
        return false;
    }
    return true;
}

// The stripped name with its extension rotated back: "report.cqs.nyx" -> "report.pdf".
std::string DecryptedTargetName(const std::string& container) {
    const std::string stripped = StripLastExtension(container);
    const std::string stripped_ext = ExtensionOf(stripped);
    const std::string restored_ext = stripped_ext == ".noext" ? std::string() : Rot13(stripped_ext);
    return DirectoryPart(stripped) + FileNameWithoutExt(stripped) + restored_ext;
}

// Moves target to a free numbered variant when its name is taken, and says so.
void TakeFreeName(std::string& target, IReporter& reporter) {
    if (MakeNameUnique(target)) {
        reporter.Report({Severity::kNote,
                         {"Note: Decrypted file already exists.",
                          "Decrypted file will be renamed to " + target}});
    }
}

}  // namespace

// The decrypted file of one container, written and flushed with its group: named, then the
// container moved to the trash. The container stays open (and locked) until then.
class FileOperations::Decryption final : public GroupedFile {
  public:
    // trashed_as: the hidden name the container had on disk, under which the trash takes it
    // (empty when its name was not hidden).
    Decryption(FileOperations& operations, std::string path, std::string target, std::string shown,
               std::string trashed_as, std::unique_ptr<TFileStream> container,
               BatchSettings settings)
        : operations_(operations),
          path_(std::move(path)),
          target_(std::move(target)),
          shown_(std::move(shown)),
          trashed_as_(std::move(trashed_as)),
          container_(std::move(container)),
          settings_(settings) {}

    // Made in the folder of the target; raises when no file can be made there.
    PendingFile& NewOutput() {
        output_ = std::make_unique<PendingFile>(DirectoryPart(target_));
        return *output_;
    }
    PendingFile& Output() { return *output_; }
    TFileStream& Container() { return *container_; }

    bool NextStep(FlushGroup& flushes) override {
        IReporter& reporter = operations_.reporter_;
        if (steps_taken_++ == 0) {
            while (!output_->CommitFlushed(target_)) MakeNameUnique(target_);  // taken meanwhile
            flushes.AddFolder(DirectoryPart(target_));
            if (!settings_.keep_originals) return true;
        } else {
            // A wrong password cannot be detected, so the container is not destroyed: it goes
            // to the trash, from where the user can take it back. Only the very file that was
            // decrypted: another put at its name meanwhile stays where it is.
            const FileIdentity decrypted = container_->Identity();
            container_.reset();
            FileIdentity now;
            if (!IdentityOfEntry(path_, now) || now.device != decrypted.device ||
                now.inode != decrypted.inode) {
                reporter.Warning("Note: [" + FileNamePart(path_) +
                                 "] was replaced while it was decrypted; what is there now was "
                                 "left as it is.");
            } else if (trashed_as_.empty() ? MoveToTrash(path_)
                                           : MoveToTrashAs(path_, trashed_as_)) {
                flushes.AddFolder(DirectoryPart(path_));
            } else {
                reporter.Warning("Note: [" + FileNamePart(path_) +
                                 "] could not be moved to the trash and was kept.");
            }
        }
        reporter.Progress("Finished Decrypting " + shown_);
        return false;
    }

    // The decrypted file at the target's name was left by a run that ended between naming it
    // and trashing the container: the work goes on from trashing the container.
    void AdoptLeftOutput() {
        steps_taken_ = 1;
        adopted_ = true;
    }

    void FlushFailed(const std::string& reason) override {
        // Once the decrypted file's name is durable, only the trash move may be lost, and
        // the container is then where it was.
        if (steps_taken_ > 1) return;
        // (a decrypted file left by an earlier run is not this run's to remove)
        if (steps_taken_ == 1 && !adopted_) ::unlink(target_.c_str());
        operations_.reporter_.Report(
            {Severity::kError, {"Error: Unable to decrypt - " + path_ + " ", "Error: " + reason}});
        outcome = FileOutcome::Failed;
    }

  private:
    FileOperations& operations_;
    const std::string path_;
    std::string target_;
    const std::string shown_;
    const std::string trashed_as_;
    std::unique_ptr<TFileStream> container_;
    const BatchSettings settings_;
    std::unique_ptr<PendingFile> output_;
    bool adopted_ = false;  // the decrypted file was left by an earlier run
    int steps_taken_ = 0;
};

StartedFile FileOperations::StartDecryption(const std::string& given_path, const Secret& password,
                                            BatchSettings settings, FlushGroup& flushes) {
    const std::optional<bool> present = IsPresentFile(given_path, reporter_);
    if (!present) return {FileOutcome::Failed, nullptr};
    if (!*present) return {FileOutcome::Skipped, nullptr};  // gone meanwhile, or a folder

    FileIdentity entry;
    if (IdentityOfEntry(given_path, entry) &&
        RefusedAsPasswordFile(given_path, entry, "decrypted")) {
        return {FileOutcome::Failed, nullptr};
    }
    // A FIFO or a device named like a container would read as an empty file, or block the run.
    if (entry.mode != 0 && !S_ISREG(entry.mode) && !S_ISLNK(entry.mode)) {
        reporter_.Error("Error: [" + FileNamePart(given_path) +
                        "] is not a regular file and was not decrypted.");
        return {FileOutcome::Failed, nullptr};
    }
    NamedContainer named{given_path, {}};
    if (settings.hide_names && IsBracedName(given_path)) {
        std::optional<NamedContainer> restored = RestoreName(given_path, password, reporter_);
        if (!restored) return {FileOutcome::Skipped, nullptr};
        named = std::move(*restored);
    }
    const std::string& path = named.path;
    // A file that is no container is as decryption wants it already.
    if (!IsBatchContainerName(path, reporter_)) return {FileOutcome::AlreadyDone, nullptr};
    const std::int64_t size = FileSizeOf(path);
    if (size == 0) {
        reporter_.Note("Note: Skipping empty file. [" + FileNamePart(path) + "]");
        return {FileOutcome::Skipped, nullptr};
    }

    std::unique_ptr<TFileStream> container;
    try {
        container = std::make_unique<TFileStream>(path, FileMode::Read,
                                                  FileOpenOptions{.lock = FileLock::Exclusive});
    } catch (const EStreamError&) {
        reporter_.Error("Error: " + path + " appears to be locked or not readable");
        return {FileOutcome::Failed, nullptr};
    }
    // A trailer is recognised here whether or not the name was hidden in this run: a crash
    // between hiding and renaming, or a name restored by an earlier run that did not decrypt,
    // leaves one under a visible (perhaps numbered) name.
    const std::optional<ContainerLayout> layout =
        ReadContainerLayout(*container, password, TrailerRule::kRecognise, FileNamePart(path));
    if (!layout || (!named.hidden_path.empty() && layout->trailer == 0)) {
        reporter_.Error("Error: [" + FileNamePart(path) +
                        "] is too short to be an encrypted file; it has not been decrypted.");
        return {FileOutcome::Failed, nullptr};
    }

    std::string target = DecryptedTargetName(path);
    const std::string target_name = FileNamePart(target);
    const std::string trashed_as =
        named.hidden_path.empty() ? std::string() : FileNamePart(named.hidden_path);
    // The decrypted file of this very container, left by an interrupted run: no copy is made,
    // the container goes to the trash.
    if (!settings.keep_originals && EntryExists(target) &&
        LeftFileIsSame(target, [&](TFileStream& left) {
            return DecryptsTo(*container, left, password, FileNamePart(path));
        })) {
        reporter_.Note("Note: [" + target_name + "] is the decrypted file of [" +
                       FileNamePart(path) +
                       "], left by an interrupted run; the container goes to the trash now.");
        auto work = std::make_unique<Decryption>(*this, path, target, target_name, trashed_as,
                                                 std::move(container), settings);
        work->AdoptLeftOutput();
        return {FileOutcome::Done, std::move(work)};
    }
    // Without a trailer to prove the password, a type with a fixed signature can show it wrong.
    if (named.hidden_path.empty() && layout->trailer == 0 &&
        KeepsWrongTypeUndecrypted(*container, *layout, path, target_name, password, reporter_,
                                  keys_.get())) {
        return {FileOutcome::Skipped, nullptr};
    }
    TakeFreeName(target, reporter_);

    std::string shown = named.hidden_path.empty()
                            ? target_name
                            : FileNamePart(named.hidden_path) + " [" + target_name + "]";
    reporter_.Progress("Decrypting " + shown);
    auto work = std::make_unique<Decryption>(*this, path, target, std::move(shown), trashed_as,
                                             std::move(container), settings);
    try {
        // Decrypted as an unnamed file (mode 0600 meanwhile) that gets its name, with the
        // container's permission bits, only when the group's flush has made it durable.
        DecryptFileData(work->Container(), *layout, work->NewOutput().Stream(), password, reporter_,
                        keys_.get());
        if (!work->Output().SetPermissions(work->Container().Identity().mode & 07777)) {
            SayPermissionsNotKept(path);
        }
    } catch (const std::exception& e) {
        if (EndsTheBatch(e)) throw;
        reporter_.Report(
            {Severity::kError,
             {"Error: Unable to decrypt - " + path + " ", std::string("Error: ") + e.what()}});
        return {FileOutcome::Failed, nullptr};  // nothing was named; the container stays
    }
    flushes.AddFile(work->Output().Stream().Descriptor());
    return {FileOutcome::Done, std::move(work)};
}

}  // namespace nyx
