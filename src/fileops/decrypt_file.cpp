#include <sys/stat.h>

#include <functional>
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
std::optional<NamedContainer> RestoreName(const HeldFolder& folder, const std::string& path,
                                          const Secret& password, IReporter& reporter) {
    const NameRestore restore = DecryptFileNameAt(folder, FileNamePart(path), password);
    if (restore.TrailerSize == 0) {
        const std::string n = FileNamePart(path);
        reporter.Report(
            {Severity::kWarning,
             {Phrase("WARNING: Either %1 is not an encrypted file.", n),
              Phrase("or the wrong password was used."), Phrase("%1 has not been decrypted.", n)}});
        return std::nullopt;
    }
    return NamedContainer{restore.NewPath, restore.OldPath};
}

// True for names batch decryption takes: a ".nyx" container that is not an editor note.
bool IsBatchContainerName(const std::string& path, IReporter& reporter) {
    if (ExtensionOf(path) != ".nyx") {
        reporter.Note(Phrase("Skipping decryption of unencrypted file [%1]", path));
        return false;
    }
    if (IsContainerName(path)) {
        reporter.Report({Severity::kNote,
                         {Phrase("Skipping decryption of encrypted text file [%1]", path),
                          Phrase("Open this file in the text editor")}});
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

// Whether name is taken in folder, by any entry at all.
std::function<bool(const std::string&)> TakenIn(const HeldFolder& folder) {
    return [at = folder.Descriptor()](const std::string& path) {
        FileIdentity entry;
        return IdentityOfEntryAt(at, FileNamePart(path), entry);
    };
}

// Moves target to a free numbered variant when its name is taken, and says so.
void TakeFreeName(const HeldFolder& folder, std::string& target, IReporter& reporter) {
    if (MakeNameUnique(target, TakenIn(folder))) {
        reporter.Report({Severity::kNote,
                         {Phrase("Note: Decrypted file already exists."),
                          Phrase("Decrypted file will be renamed to %1", target)}});
    }
}

}  // namespace

// The decrypted file of one container, written and flushed with its group: named, then the
// container moved to the trash. The container stays open (and locked) until then.
class FileOperations::Decryption final : public GroupedFile {
  public:
    // trashed_as: the hidden name the container had on disk, under which the trash takes it
    // (empty when its name was not hidden).
    Decryption(FileOperations& operations, HeldFolderPtr folder, std::string path,
               std::string target, std::string shown, std::string trashed_as,
               std::unique_ptr<TFileStream> container, BatchSettings settings)
        : operations_(operations),
          folder_(std::move(folder)),
          path_(std::move(path)),
          target_(std::move(target)),
          shown_(std::move(shown)),
          trashed_as_(std::move(trashed_as)),
          container_(std::move(container)),
          settings_(settings) {}

    // Made in the folder of the target; raises when no file can be made there.
    PendingFile& NewOutput() {
        output_ = std::make_unique<PendingFile>(folder_);
        return *output_;
    }
    PendingFile& Output() { return *output_; }
    TFileStream& Container() { return *container_; }

    bool NextStep(FlushGroup& flushes) override {
        IReporter& reporter = operations_.reporter_;
        if (steps_taken_++ == 0) {
            while (!output_->CommitFlushed(target_)) {
                MakeNameUnique(target_, TakenIn(*folder_));  // taken meanwhile
            }
            flushes.AddFolder(folder_);
            if (!settings_.keep_originals) return true;
        } else {
            // A wrong password cannot be detected, so the container is not destroyed: it goes
            // to the trash, from where the user can take it back. Only the very file that was
            // decrypted: another put at its name meanwhile stays where it is.
            // The container stays open, and locked, until it is in the trash: another run
            // over this folder passes over it meanwhile.
            const FileIdentity decrypted = container_->Identity();
            FileIdentity now;
            if (!IdentityOfEntryAt(folder_->Descriptor(), FileNamePart(path_), now) ||
                !now.SameFileAs(decrypted)) {
                reporter.Warning(
                    Phrase("Note: [%1] was replaced while it was decrypted; what is "
                           "there now was left as it is.",
                           FileNamePart(path_)));
            } else if (MoveToTrashAt(*folder_, FileNamePart(path_), trashed_as_)) {
                flushes.AddFolder(folder_);
            } else {
                reporter.Warning(Phrase("Note: [%1] could not be moved to the trash and was kept.",
                                        FileNamePart(path_)));
            }
            container_.reset();
        }
        reporter.Progress(Phrase("Finished Decrypting %1", shown_));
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
        if (steps_taken_ == 1 && !adopted_) {
            ::unlinkat(folder_->Descriptor(), FileNamePart(target_).c_str(), 0);
        }
        operations_.reporter_.Report(
            {Severity::kError,
             {Phrase("Error: Unable to decrypt - %1 ", path_), Phrase("Error: %1", reason)}});
        outcome = FileOutcome::Failed;
    }

  private:
    FileOperations& operations_;
    const HeldFolderPtr folder_;  // of the container and the decrypted file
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
    // The folder is looked up once; every later step works in it, whatever happens to its path.
    const HeldFolderPtr folder = FolderOf(given_path);
    FileIdentity entry;
    if (const auto outcome = OutcomeUnlessThere(*folder, FileNamePart(given_path), entry,
                                                Phrase("decrypted"), reporter_)) {
        return {*outcome, nullptr};
    }
    if (RefusedAsPasswordFile(given_path, entry, Phrase("decrypted"))) {
        return {FileOutcome::Failed, nullptr};
    }
    // A FIFO or a device named like a container would read as an empty file, or block the run.
    if (!S_ISREG(entry.mode) && !S_ISLNK(entry.mode)) {
        reporter_.Error(Phrase("Error: [%1] is not a regular file and was not decrypted.",
                               FileNamePart(given_path)));
        return {FileOutcome::Failed, nullptr};
    }
    NamedContainer named{given_path, {}};
    if (settings.hide_names && IsBracedName(given_path)) {
        std::optional<NamedContainer> restored =
            RestoreName(*folder, given_path, password, reporter_);
        if (!restored) return {FileOutcome::Skipped, nullptr};
        named = std::move(*restored);
    }
    const std::string& path = named.path;
    // A file that is no container is as decryption wants it already.
    if (!IsBatchContainerName(path, reporter_)) return {FileOutcome::AlreadyDone, nullptr};
    const std::string name = FileNamePart(path);
    if (!named.hidden_path.empty() && !IdentityOfEntryAt(folder->Descriptor(), name, entry)) {
        return {FileOutcome::Skipped, nullptr};  // renamed, and gone at once
    }
    if (entry.size == 0) {
        reporter_.Note(Phrase("Note: Skipping empty file. [%1]", name));
        return {FileOutcome::Skipped, nullptr};
    }

    std::unique_ptr<TFileStream> container;
    try {
        container = std::make_unique<TFileStream>(folder->Descriptor(), name, path, FileMode::Read,
                                                  FileOpenOptions{.lock = FileLock::Exclusive});
    } catch (const EStreamError&) {
        reporter_.Error(Phrase("Error: %1 appears to be locked or not readable", path));
        return {FileOutcome::Failed, nullptr};
    }
    // A trailer is recognised here whether or not the name was hidden in this run: a crash
    // between hiding and renaming, or a name restored by an earlier run that did not decrypt,
    // leaves one under a visible (perhaps numbered) name.
    const std::optional<ContainerLayout> layout =
        ReadContainerLayout(*container, password, TrailerRule::kRecognise, FileNamePart(path));
    if (!layout || (!named.hidden_path.empty() && layout->trailer == 0)) {
        reporter_.Error(
            Phrase("Error: [%1] is too short to be an encrypted file; it has not been "
                   "decrypted.",
                   FileNamePart(path)));
        return {FileOutcome::Failed, nullptr};
    }

    std::string target = DecryptedTargetName(path);
    const std::string target_name = FileNamePart(target);
    const std::string trashed_as =
        named.hidden_path.empty() ? std::string() : FileNamePart(named.hidden_path);
    // The decrypted file of this very container, left by an interrupted run: no copy is made,
    // the container goes to the trash.
    if (!settings.keep_originals && TakenIn(*folder)(target) &&
        LeftFileIsSame(*folder, target_name, [&](TFileStream& left) {
            return DecryptsTo(*container, left, password, FileNamePart(path));
        })) {
        reporter_.Note(
            Phrase("Note: [%1] is the decrypted file of [%2], left by an interrupted "
                   "run; the container goes to the trash now.",
                   target_name, FileNamePart(path)));
        auto work = std::make_unique<Decryption>(*this, folder, path, target, target_name,
                                                 trashed_as, std::move(container), settings);
        work->AdoptLeftOutput();
        return {FileOutcome::Done, std::move(work)};
    }
    // Without a trailer to prove the password, a type with a fixed signature can show it wrong.
    if (named.hidden_path.empty() && layout->trailer == 0 &&
        KeepsWrongTypeUndecrypted(*container, *layout, path, target_name, password, reporter_,
                                  keys_.get())) {
        return {FileOutcome::Skipped, nullptr};
    }
    TakeFreeName(*folder, target, reporter_);

    std::string shown = named.hidden_path.empty()
                            ? target_name
                            : FileNamePart(named.hidden_path) + " [" + target_name + "]";
    reporter_.Progress(Phrase("Decrypting %1", shown));
    auto work = std::make_unique<Decryption>(*this, folder, path, target, std::move(shown),
                                             trashed_as, std::move(container), settings);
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
             {Phrase("Error: Unable to decrypt - %1 ", path), Phrase("Error: %1", PhraseOf(e))}});
        return {FileOutcome::Failed, nullptr};  // nothing was named; the container stays
    }
    flushes.AddFile(work->Output().Stream().Descriptor());
    return {FileOutcome::Done, std::move(work)};
}

}  // namespace nyx
