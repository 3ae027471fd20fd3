#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <memory>

#include "base/file_stream.h"
#include "base/secure_wipe.h"
#include "container/file_names.h"
#include "container/key_derivation.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/present_file.h"
#include "fileops/scoped_flag.h"
#include "fileops/transform_file.h"
#include "os/path_helpers.h"
#include "os/pending_file.h"
#include "os/random_bytes.h"

namespace nyx {

std::string FileOperations::EncryptedTargetName(const std::string& path) {
    const std::string folder = DirectoryPart(path);
    const std::string name = FileNameWithoutExt(path);
    const std::string candidate = folder + name + Rot13(ExtensionOf(path)) + ".nyx";
    if (IsContainerName(candidate)) return folder + name + ".noext" + ".nyx";
    return candidate;
}

bool FileOperations::LooksEncrypted(const std::string& path) {
    if (services_.EncryptFileNames() && IsBracedName(path)) return true;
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
        services_.LogMessage("Error: [" + name +
                             "] is a symbolic link and was not encrypted; name the file it "
                             "points to instead.");
        return false;
    }
    if (!S_ISREG(entry.mode)) {
        services_.LogMessage("Error: [" + name + "] is not a regular file and was not encrypted.");
        return false;
    }
    if (entry.links > 1) {
        services_.LogMessage("Error: [" + name +
                             "] has other names (hard links) that would be destroyed with it; "
                             "it was not encrypted.");
        return false;
    }
    return true;
}

FileOutcome FileOperations::EncryptOneFile(const std::string& path) {
    const std::optional<bool> present = IsPresentFile(path, services_);
    if (!present) return FileOutcome::Failed;
    if (services_.BusyDecrypting || services_.BusyEncrypting || !*present ||
        services_.PasswordMissing()) {
        return FileOutcome::Skipped;
    }
    ScopedFlag busy(services_.BusyEncrypting);
    const std::string name = FileNamePart(path);
    if (IsPartialFileName(path)) {
        services_.LogMessage("Skipping [" + name + "], a partial file left by an interrupted run");
        return FileOutcome::Skipped;
    }
    FileIdentity entry;
    if (!IdentityOfEntry(path, entry)) return FileOutcome::Skipped;
    if (!IsEncryptableEntry(path, entry)) return FileOutcome::Failed;

    const std::int64_t size = FileSizeOf(path);
    if (size == 0) {
        services_.LogMessage("Skipping encryption of empty file - \"" + name + "\"");
        return FileOutcome::Skipped;
    }
    if (LooksEncrypted(path)) {
        services_.LogMessage("Skipping encryption of " + name);
        return FileOutcome::Skipped;
    }

    const std::string target = EncryptedTargetName(path);
    if (EntryExists(target)) {
        // Never replace an existing file, e.g. the container of an earlier run.
        services_.LogMessage("Error: [" + FileNamePart(target) + "] already exists; [" + name +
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
    const FileOutcome written =
        WriteContainer(source, path, target, before.size, before.mode & 07777);
    if (written != FileOutcome::Done) return written;
    if (services_.KeepOriginals()) {
        if (services_.EncryptFileNames()) HideFileName(target);
        return FileOutcome::Done;
    }
    if (!IsUnchanged(source, path, before)) return KeepChangedSource(path, target);
    DestroySource(source, path, target);
    if (services_.EncryptFileNames()) HideFileName(target);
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
    services_.LogMessage("Error: [" + FileNamePart(path) +
                         "] changed while it was being encrypted; it was kept as it is and not "
                         "encrypted.");
    return FileOutcome::Failed;
}

// The container is complete and on disk: now the plaintext may go. Overwriting it first keeps
// its content from lingering in the freed blocks (where the file system allows).
void FileOperations::DestroySource(TFileStream& source, const std::string& path,
                                   const std::string& container) {
    const std::string name = FileNamePart(path);
    try {
        TFileStream ciphertext(container, FileMode::Read, {.follow_symlinks = false});
        source.SetPosition(0);
        // The overwrite of a large file takes a while: the window repaints between steps.
        source.CopyWithinFileSystem(ciphertext, ciphertext.Size(),
                                    [this] { services_.ProcessEvents(); });
        source.Sync();
    } catch (const std::exception& e) {
        services_.LogMessage("Error: could not overwrite [" + name +
                             "] before removing it: " + e.what());
    }
    // Remove the name only while it still leads to the file just overwritten.
    FileIdentity entry;
    const FileIdentity overwritten = source.Identity();
    if (IdentityOfEntry(path, entry) && entry.device == overwritten.device &&
        entry.inode == overwritten.inode) {
        ::unlink(path.c_str());
    }
    source.Close();
    if (EntryExists(path)) {
        services_.LogMessage(
            "Error: can not remove original file. It may be locked by another process");
    }
    // The container is durable already; the removal of the name is made durable with the
    // folder's next flush, once for the whole batch.
    folders_to_sync_.insert(DirectoryPart(path));
}

// Moves a finished container to a GUID name with its name in the trailer; a name too long for
// the trailer stays visible, with a note.
void FileOperations::HideFileName(const std::string& container) {
    if (!NameFitsTrailer(container)) {
        services_.LogMessage("Note: The name of [" + FileNamePart(container) + "] is longer than " +
                             std::to_string(kMaxHiddenNameLength) +
                             " bytes and cannot be hidden; it stays visible.");
        return;
    }
    EncryptFileNameOnDisk(container, services_.Password());
}

// Writes the complete container (ciphertext, then salt) as an unnamed file beside the source,
// flushes it and only then gives it its name, with the source's permission bits. On any
// failure nothing is left and the source is as it was.
FileOutcome FileOperations::WriteContainer(TFileStream& source, const std::string& path,
                                           const std::string& target, std::int64_t size,
                                           mode_t permissions) {
    PendingFile container(DirectoryPart(target));
    services_.LogMessage("Encrypting " + FileNamePart(target) + " [" + FileNamePart(path) + "]");
    try {
        const TBytes salt = RandomBytes(kSaltSize);
        {
            ContainerKeyScope key(cipher_, services_.Password(), salt);
            TransformFile(cipher_, Direction::Encrypt, source, container.Stream(), size, services_);
        }
        container.Stream().Write(salt.data(), salt.size());
        if (!container.Commit(target, permissions)) {
            services_.LogMessage("Error: [" + FileNamePart(target) + "] already exists; [" +
                                 FileNamePart(path) + "] was not encrypted.");
            return FileOutcome::Failed;
        }
    } catch (const std::exception& e) {
        services_.LogMessage("Error: Unable to encrypt - " + path + " ");
        services_.LogMessage(std::string("Error: ") + e.what());
        return FileOutcome::Failed;
    }
    if (size + kSaltSize > 4294967295) {
        services_.LogMessage("Note: [" + FileNamePart(target) +
                             "] is 4 GB or larger; the Windows edition cannot decrypt files of "
                             "4 GB or more.");
    }
    return FileOutcome::Done;
}

}  // namespace nyx
