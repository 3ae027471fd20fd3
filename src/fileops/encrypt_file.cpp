#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "base/file_stream.h"
#include "container/container_codec.h"
#include "container/file_names.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/present_file.h"
#include "fileops/transform_file.h"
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
        reporter_.Error("Error: [" + name +
                        "] is a symbolic link and was not encrypted; name the file it points to "
                        "instead.");
        return false;
    }
    if (!S_ISREG(entry.mode)) {
        reporter_.Error("Error: [" + name + "] is not a regular file and was not encrypted.");
        return false;
    }
    if (entry.links > 1) {
        reporter_.Error("Error: [" + name +
                        "] has other names (hard links) that would be destroyed with it; it was "
                        "not encrypted.");
        return false;
    }
    return true;
}

FileOutcome FileOperations::EncryptOneFile(const std::string& path, const Secret& password,
                                           BatchSettings settings) {
    const std::optional<bool> present = IsPresentFile(path, reporter_);
    if (!present) return FileOutcome::Failed;
    if (!*present) return FileOutcome::Skipped;  // gone meanwhile, or a folder: passed over
    const std::string name = FileNamePart(path);
    FileIdentity entry;
    if (!IdentityOfEntry(path, entry)) return FileOutcome::Skipped;
    if (!IsEncryptableEntry(path, entry)) return FileOutcome::Failed;
    if (RefusedAsPasswordFile(path, entry, "encrypted")) return FileOutcome::Failed;

    const std::int64_t size = FileSizeOf(path);
    if (size == 0) {
        reporter_.Note("Skipping encryption of empty file - \"" + name + "\"");
        return FileOutcome::Skipped;
    }
    if (LooksEncrypted(path, settings.hide_names)) {
        // The line says why: its name is that of an encrypted file.
        reporter_.Note("Skipping encryption of " + name +
                       (IsBracedName(path) && settings.hide_names
                            ? " (a hidden name: it is encrypted already)"
                            : " (its name ends in .nyx: it is encrypted already)"));
        return FileOutcome::AlreadyDone;
    }

    const std::string target = EncryptedTargetName(path);
    if (EntryExists(target)) {
        // Never replace an existing file, e.g. the container of an earlier run.
        reporter_.Error("Error: [" + FileNamePart(target) + "] already exists; [" + name +
                        "] was not encrypted.");
        return FileOutcome::Failed;
    }
    // One descriptor for reading the source and, later, for overwriting it: the file destroyed
    // is the very file that was encrypted, whatever happens to its name meanwhile.
    TFileStream source(
        path, FileMode::ReadWrite,
        {.lock = FileLock::Exclusive, .follow_symlinks = false, .regular_only = true});
    source.AdviseSequentialReading();
    const FileIdentity before = source.Identity();
    if (before.inode != entry.inode || before.device != entry.device) {
        return KeepChangedSource(path, std::nullopt);
    }
    if (!IsEncryptableEntry(path, before)) return FileOutcome::Failed;
    const FileOutcome written = WriteContainer(source, path, target, before, password);
    if (written != FileOutcome::Done) return written;
    if (settings.keep_originals) {
        if (settings.hide_names) HideFileName(target, password);
        return FileOutcome::Done;
    }
    if (!IsUnchanged(source, path, before)) return KeepChangedSource(path, target);
    DestroySource(source, path, target);
    if (settings.hide_names) HideFileName(target, password);
    return FileOutcome::Done;
}

// True when the source is still the file that was read, unchanged, under its name.
bool FileOperations::IsUnchanged(TFileStream& source, const std::string& path,
                                 const FileIdentity& before) {
    FileIdentity entry;
    if (!IdentityOfEntry(path, entry) || !entry.SameContentAs(before)) return false;
    const FileIdentity now = source.Identity();
    return now.SameContentAs(before) && now.links == 1;
}

// The source changed while it was encrypted (replaced, appended to, rewritten): it is kept as
// it now is, and the container, which holds an older state, is removed.
FileOutcome FileOperations::KeepChangedSource(const std::string& path,
                                              const std::optional<std::string>& container) {
    if (container) {
        ::unlink(container->c_str());
        SyncDirectory(DirectoryPart(*container));
    }
    reporter_.Error("Error: [" + FileNamePart(path) +
                    "] changed while it was being encrypted; it was kept as it is and not "
                    "encrypted.");
    return FileOutcome::Failed;
}

// The container is complete and durable: now the plaintext goes. Its name goes first, and that
// is made durable, so that from then on nothing under the source's name can be half plaintext,
// half ciphertext. Then the file, still open here, is overwritten with the container's bytes,
// with ordinary writes so they land on its own blocks, before the last descriptor closes and the
// file system frees them. (Flash, copy-on-write and log-structured storage may keep old blocks
// all the same; the README says so.)
void FileOperations::DestroySource(TFileStream& source, const std::string& path,
                                   const std::string& container) {
    const std::string name = FileNamePart(path);
    const std::string folder = DirectoryPart(path);
    if (::unlink(path.c_str()) != 0) {
        reporter_.Error("Error: can not remove original file. It may be locked by another process");
        return;
    }
    SyncDirectory(folder);
    try {
        TFileStream ciphertext(container, FileMode::Read, {.follow_symlinks = false});
        source.SetPosition(0);
        // The overwrite of a large file takes a while: the window repaints between steps.
        source.OverwriteWith(ciphertext, ciphertext.Size(), [this] { reporter_.KeepResponsive(); });
        source.Sync();
    } catch (const std::exception& e) {
        reporter_.Error("Error: could not overwrite [" + name + "] after removing it: " + e.what());
    }
    source.Close();
}

// Moves a finished container to a GUID name with its name in the trailer; a name too long for
// the trailer stays visible, with a note.
void FileOperations::HideFileName(const std::string& container, const Secret& password) {
    if (!NameFitsTrailer(FileNamePart(container))) {
        reporter_.Note("Note: The name of [" + FileNamePart(container) + "] is longer than " +
                       std::to_string(kMaxHiddenNameLength) +
                       " bytes and cannot be hidden; it stays visible.");
        return;
    }
    EncryptFileNameOnDisk(container, password);
}

// Writes the complete container (ciphertext, then salt) as an unnamed file beside the source,
// flushes it and only then gives it its name, with the source's permission bits. On any
// failure nothing is left and the source is as it was.
FileOutcome FileOperations::WriteContainer(TFileStream& source, const std::string& path,
                                           const std::string& target,
                                           const FileIdentity& source_identity,
                                           const Secret& password) {
    PendingFile container(DirectoryPart(target));
    reporter_.Progress("Encrypting " + FileNamePart(target) + " [" + FileNamePart(path) + "]");
    try {
        EncryptFileData(source, source_identity.size, container.Stream(), password, reporter_);
        if (!container.Commit(target, source_identity.mode & 07777)) {
            reporter_.Error("Error: [" + FileNamePart(target) + "] already exists; [" +
                            FileNamePart(path) + "] was not encrypted.");
            return FileOutcome::Failed;
        }
    } catch (const std::exception& e) {
        if (EndsTheBatch(e)) throw;
        reporter_.Report(
            {Severity::kError,
             {"Error: Unable to encrypt - " + path + " ", std::string("Error: ") + e.what()}});
        return FileOutcome::Failed;
    }
    if (ContainerSizeFor(source_identity.size) > 4294967295) {
        reporter_.Note("Note: [" + FileNamePart(target) +
                       "] is 4 GB or larger; the Windows edition cannot decrypt files of 4 GB or "
                       "more.");
    }
    return FileOutcome::Done;
}

}  // namespace nyx
