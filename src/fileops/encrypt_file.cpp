#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "base/file_stream.h"
#include "container/container_codec.h"
#include "container/file_names.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/other_names.h"
#include "fileops/present_file.h"
#include "fileops/same_content.h"
#include "fileops/transform_file.h"
#include "os/held_folder.h"
#include "os/path_helpers.h"
#include "os/pending_file.h"

namespace nyx {

std::string FileOperations::EncryptedTargetName(const std::string& path) {
    const std::string folder = DirectoryPart(path);
    const std::string name = FileNameWithoutExt(path);
    const std::string candidate = folder + name + Rot13(ExtensionOf(path)) + ".nyx";
    if (IsContainerName(candidate)) return folder + name + ".noext" + ".nyx";
    return candidate;
}

bool FileOperations::LooksEncrypted(const std::string& path, bool hide_names) {
    if (hide_names && IsBracedName(path)) return true;
    std::string ext = ExtensionOf(path);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".nyx";
}

// Refuses what must not be encrypted in place: a symbolic link (its target would stay in the
// clear while the link went), anything but a regular file, and a file with other names (they
// would be left holding ciphertext).
bool FileOperations::IsEncryptableEntry(const std::string& path, const FileIdentity& entry) {
    const std::string name = FileNamePart(path);
    if (S_ISLNK(entry.mode)) {
        reporter_.Error(
            Phrase("Error: [%1] is a symbolic link and was not encrypted; name the "
                   "file it points to instead.",
                   name));
        return false;
    }
    if (!S_ISREG(entry.mode)) {
        reporter_.Error(Phrase("Error: [%1] is not a regular file and was not encrypted.", name));
        return false;
    }
    if (entry.links > 1) {
        reporter_.Error(OtherNamesRefusal(name, entry.links, Phrase("encrypted")));
        return false;
    }
    return true;
}

// The container of one source, written and flushed with its group: named (under a GUID when
// the name is hidden), then the source's name removed, then the source's blocks overwritten
// with the container's bytes. The source stays open (and locked) throughout, so the file
// overwritten is the very file that was encrypted.
class FileOperations::Encryption final : public GroupedFile {
  public:
    Encryption(FileOperations& operations, HeldFolderPtr folder, std::string path,
               std::string target, std::unique_ptr<TFileStream> source, const FileIdentity& before,
               BatchSettings settings)
        : operations_(operations),
          folder_(std::move(folder)),
          path_(std::move(path)),
          target_(std::move(target)),
          source_(std::move(source)),
          before_(before),
          settings_(settings) {}

    bool NextStep(FlushGroup& flushes) override {
        switch (steps_taken_++) {
            case 0:
                return Name(flushes);
            case 1:
                return RemoveSourceName(flushes);
            default:
                Overwrite(flushes);
                return false;
        }
    }

    void FlushFailed(const std::string& reason) override {
        IReporter& reporter = operations_.reporter_;
        switch (steps_taken_) {
            case 0:  // the container is dropped unnamed
            case 1:  // named, but perhaps not durable: it goes, and the source stays
                // (a container left by an earlier run is not this run's to remove)
                if (steps_taken_ == 1 && !adopted_) {
                    ::unlinkat(folder_->Descriptor(), FileNamePart(named_).c_str(), 0);
                }
                reporter.Error(
                    Phrase("Error: [%1] could not be encrypted: %2", FileNamePart(path_), reason));
                outcome = FileOutcome::Failed;
                break;
            default:  // the container is durable; the source's old blocks may not be overwritten
                reporter.Error(Phrase("Error: could not overwrite [%1] after removing it: %2",
                                      FileNamePart(path_), reason));
                break;
        }
    }

    TFileStream& Source() { return *source_; }
    // Made in the folder of the target; raises when no file can be made there.
    PendingFile& NewContainer() {
        container_ = std::make_unique<PendingFile>(folder_);
        return *container_;
    }
    PendingFile& Container() { return *container_; }

    // The container at left_name (the target's name, or a GUID whose trailer holds it), left by
    // a run that ended between naming it and removing the source, when it decrypts to exactly
    // the source's bytes: it is made durable (its name may not be yet) and the work goes on from
    // removing the source.
    bool AdoptLeftContainer(const Secret& password, const std::string& left_name) {
        const bool same = LeftFileIsSame(*folder_, left_name, [&](TFileStream& left) {
            return DecryptsTo(left, *source_, password, FileNamePart(target_));
        });
        if (!same) return false;
        named_ = folder_->Shown() + left_name;
        steps_taken_ = 1;
        adopted_ = true;
        return true;
    }
    const std::string& Path() const { return path_; }
    const std::string& Target() const { return target_; }
    const FileIdentity& Before() const { return before_; }
    // The name the container is to get: hidden behind a GUID when its name fits the trailer.
    bool HidesName() const {
        return settings_.hide_names && NameFitsTrailer(FileNamePart(target_));
    }

  private:
    bool Name(FlushGroup& flushes) {
        IReporter& reporter = operations_.reporter_;
        if (HidesName()) {
            const std::string folder = IncludeTrailingSlash(DirectoryPart(target_));
            do {
                named_ = folder + NewGuidName();
            } while (!container_->CommitFlushed(named_));
        } else {
            if (settings_.hide_names) {
                reporter.Note(
                    Phrase("Note: The name of [%1] is longer than %2 bytes and cannot be "
                           "hidden; it stays visible.",
                           FileNamePart(target_), kMaxHiddenNameLength));
            }
            if (!container_->CommitFlushed(target_)) {
                reporter.Error(Phrase("Error: [%1] already exists; [%2] was not encrypted.",
                                      FileNamePart(target_), FileNamePart(path_)));
                outcome = FileOutcome::Failed;
                return false;
            }
            named_ = target_;
        }
        flushes.AddFolder(folder_);
        if (ContainerSizeFor(before_.size) > 4294967295) {
            reporter.Note(
                Phrase("Note: [%1] is 4 GB or larger; the Windows edition cannot "
                       "decrypt files of 4 GB or more.",
                       FileNamePart(target_)));
        }
        return !settings_.keep_originals;
    }

    // The container is complete and durable: now the plaintext goes. Its name goes first, and
    // that is made durable before the overwrite, so that nothing under the source's name can
    // ever be half plaintext, half ciphertext.
    bool RemoveSourceName(FlushGroup& flushes) {
        if (!operations_.IsUnchanged(*source_, *folder_, path_, before_)) {
            outcome = operations_.KeepChangedSource(*folder_, path_, named_);
            return false;
        }
        if (::unlinkat(folder_->Descriptor(), FileNamePart(path_).c_str(), 0) != 0) {
            operations_.reporter_.Error(
                Phrase("Error: can not remove original file. It may be locked by another process"));
            return false;
        }
        flushes.AddFolder(folder_);
        return true;
    }

    // The source, still open here, is overwritten with the container's bytes, with ordinary
    // writes so they land on its own blocks; it stays open until the group's flush has written
    // them, as the file system frees an unlinked file's unwritten pages with its last
    // descriptor. (Flash, copy-on-write and log-structured storage may keep old blocks all the
    // same; the README says so.)
    void Overwrite(FlushGroup& flushes) {
        IReporter& reporter = operations_.reporter_;
        try {
            TFileStream ciphertext(folder_->Descriptor(), FileNamePart(named_), named_,
                                   FileMode::Read, {.follow_symlinks = false});
            source_->SetPosition(0);
            // The overwrite of a large file takes a while: the window repaints between steps.
            source_->OverwriteWith(ciphertext, ciphertext.Size(),
                                   [&reporter] { reporter.KeepResponsive(); });
            flushes.AddFile(source_->Descriptor());
        } catch (const std::exception& e) {
            reporter.Error(Phrase("Error: could not overwrite [%1] after removing it: %2",
                                  FileNamePart(path_), PhraseOf(e)));
        }
    }

    FileOperations& operations_;
    const HeldFolderPtr folder_;  // of the source and the container
    const std::string path_;
    const std::string target_;
    std::unique_ptr<TFileStream> source_;
    const FileIdentity before_;
    const BatchSettings settings_;
    std::unique_ptr<PendingFile> container_;
    std::string named_;  // where the container was named
    int steps_taken_ = 0;
    bool adopted_ = false;  // the container was left by an earlier run
};

StartedFile FileOperations::StartEncryption(const std::string& path, const Secret& password,
                                            BatchSettings settings, FlushGroup& flushes) {
    // The folder is looked up once; every later step works in it, whatever happens to its path.
    const HeldFolderPtr folder = FolderOf(path);
    const std::string name = FileNamePart(path);
    FileIdentity entry;
    if (const auto outcome =
            OutcomeUnlessThere(*folder, name, entry, Phrase("encrypted"), reporter_)) {
        return {*outcome, nullptr};
    }
    if (!IsEncryptableEntry(path, entry)) return {FileOutcome::Failed, nullptr};
    if (RefusedAsPasswordFile(path, entry, Phrase("encrypted")))
        return {FileOutcome::Failed, nullptr};

    if (entry.size == 0) {
        reporter_.Note(Phrase("Skipping encryption of empty file - \"%1\"", name));
        return {FileOutcome::Skipped, nullptr};
    }
    if (LooksEncrypted(path, settings.hide_names)) {
        // The line says why: its name is that of an encrypted file.
        reporter_.Note(
            IsBracedName(path) && settings.hide_names
                ? Phrase("Skipping encryption of %1 (a hidden name: it is encrypted already)", name)
                : Phrase("Skipping encryption of %1 (its name ends in .nyx: it is encrypted "
                         "already)",
                         name));
        return {FileOutcome::AlreadyDone, nullptr};
    }

    const std::string target = EncryptedTargetName(path);
    FileIdentity at_target;
    const bool target_taken =
        IdentityOfEntryAt(folder->Descriptor(), FileNamePart(target), at_target);
    if (target_taken && settings.keep_originals) {
        // Never replace an existing file, e.g. the container of an earlier run.
        reporter_.Error(Phrase("Error: [%1] already exists; [%2] was not encrypted.",
                               FileNamePart(target), name));
        return {FileOutcome::Failed, nullptr};
    }
    // One descriptor for reading the source and, later, for overwriting it: the file destroyed
    // is the very file that was encrypted, whatever happens to its name meanwhile.
    std::unique_ptr<TFileStream> source = OpenToOverwrite(*folder, name, path);
    source->AdviseSequentialReading();
    const FileIdentity before = source->Identity();
    if (!before.SameFileAs(entry)) {
        return {KeepChangedSource(*folder, path, std::nullopt), nullptr};
    }
    if (!IsEncryptableEntry(path, before)) return {FileOutcome::Failed, nullptr};
    auto work = std::make_unique<Encryption>(*this, folder, path, target, std::move(source), before,
                                             settings);
    if (target_taken) {
        // Never replace an existing file; but the complete container of this very source, left
        // by an interrupted run, is where that run's work is finished.
        if (!work->AdoptLeftContainer(password, FileNamePart(target))) {
            reporter_.Error(Phrase("Error: [%1] already exists; [%2] was not encrypted.",
                                   FileNamePart(target), name));
            return {FileOutcome::Failed, nullptr};
        }
        reporter_.Note(
            Phrase("Note: [%1] is the complete container of [%2], left by an "
                   "interrupted run; the source is removed now.",
                   FileNamePart(target), name));
        return {FileOutcome::Done, std::move(work)};
    }
    if (work->HidesName() && !settings.keep_originals) {
        // The same, for a container the interrupted run had already given a hidden name.
        for (const std::string& hidden : hidden_->Holding(folder, FileNamePart(target))) {
            if (!work->AdoptLeftContainer(password, hidden)) continue;
            reporter_.Note(
                Phrase("Note: [%1] is the complete container of [%2], left by an "
                       "interrupted run; the source is removed now.",
                       hidden, name));
            return {FileOutcome::Done, std::move(work)};
        }
    }
    if (!WriteContainer(*work, password)) return {FileOutcome::Failed, nullptr};
    flushes.AddFile(work->Container().Stream().Descriptor());
    return {FileOutcome::Done, std::move(work)};
}

// True when the source is still the file that was read, unchanged, under its name.
bool FileOperations::IsUnchanged(TFileStream& source, const HeldFolder& folder,
                                 const std::string& path, const FileIdentity& before) {
    FileIdentity entry;
    if (!IdentityOfEntryAt(folder.Descriptor(), FileNamePart(path), entry) ||
        !entry.SameContentAs(before)) {
        return false;
    }
    const FileIdentity now = source.Identity();
    return now.SameContentAs(before) && now.links == 1;
}

// The source changed while it was encrypted (replaced, appended to, rewritten): it is kept as
// it now is, and the container, which holds an older state, is removed.
FileOutcome FileOperations::KeepChangedSource(const HeldFolder& folder, const std::string& path,
                                              const std::optional<std::string>& container) {
    if (container) {
        ::unlinkat(folder.Descriptor(), FileNamePart(*container).c_str(), 0);
        SyncDirectory(folder.Descriptor());
    }
    reporter_.Error(
        Phrase("Error: [%1] changed while it was being encrypted; it was kept as it "
               "is and not encrypted.",
               FileNamePart(path)));
    return FileOutcome::Failed;
}

// Writes the complete container (ciphertext, salt and, for a hidden name, the name trailer) as
// an unnamed file beside the source, with the source's permission bits; the group's flush makes
// it durable before it is named. On any failure nothing is left and the source is as it was.
bool FileOperations::WriteContainer(Encryption& work, const Secret& password) {
    const std::string& path = work.Path();
    reporter_.Progress(
        Phrase("Encrypting %1 [%2]", FileNamePart(work.Target()), FileNamePart(path)));
    try {
        TStream& out = work.NewContainer().Stream();
        EncryptFileData(work.Source(), work.Before().size, out, password, reporter_, keys_.get());
        if (work.HidesName()) {
            const TBytes trailer = MakeNameTrailer(password, FileNamePart(work.Target()));
            out.Write(trailer.data(), trailer.size());
        }
        if (!work.Container().SetPermissions(work.Before().mode & 07777)) {
            SayPermissionsNotKept(path);
        }
    } catch (const std::exception& e) {
        if (EndsTheBatch(e)) throw;
        reporter_.Report(
            {Severity::kError,
             {Phrase("Error: Unable to encrypt - %1 ", path), Phrase("Error: %1", PhraseOf(e))}});
        return false;
    }
    return true;
}

}  // namespace nyx
