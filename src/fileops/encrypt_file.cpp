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
#include "fileops/scoped_flag.h"
#include "fileops/transform_file.h"
#include "os/path_helpers.h"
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

FileOutcome FileOperations::EncryptOneFile(const std::string& path) {
    if (services_.BusyDecrypting || services_.BusyEncrypting || !FileExists(path) ||
        DirectoryExists(path) || services_.PasswordMissing()) {
        return FileOutcome::Skipped;
    }
    ScopedFlag busy(services_.BusyEncrypting);
    const std::string name = FileNamePart(path);

    const std::int64_t size = FileSizeOf(path);
    if (size > kMaxContainerPlaintext) {
        services_.LogMessage("Error:" + name + " is too large to encrypt.");
        services_.LogMessage("Files must be smaller than 4GB.");
        return FileOutcome::Skipped;
    }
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
    const FileOutcome written = WriteContainer(path, target, size);
    if (written != FileOutcome::Done) return written;

    // The container is complete and on disk: now the plaintext may go. Overwriting it first
    // keeps its content from lingering in the freed blocks (where the file system allows).
    try {
        TFileStream source(path, FileMode::Write, {.follow_symlinks = false});
        TFileStream container(target, FileMode::Read, {.follow_symlinks = false});
        source.SetPosition(0);
        source.CopyFrom(container, -1);
        source.Sync();
        source.Close();
    } catch (const std::exception& e) {
        services_.LogMessage("Error: could not overwrite [" + name +
                             "] before removing it: " + e.what());
    }
    ::unlink(path.c_str());
    if (EntryExists(path)) {
        services_.LogMessage(
            "Error: can not remove original file. It may be locked by another process");
    }
    SyncDirectory(DirectoryPart(path));

    if (services_.EncryptFileNames()) HideFileName(target);
    return FileOutcome::Done;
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

// Writes the complete container (ciphertext, then salt) beside the source and flushes it.
// On any failure the partial container is removed and the source is left as it was.
FileOutcome FileOperations::WriteContainer(const std::string& path, const std::string& target,
                                           std::int64_t size) {
    std::unique_ptr<TFileStream> container;
    try {
        container = std::make_unique<TFileStream>(
            target, FileMode::CreateExclusive,
            FileOpenOptions{.follow_symlinks = false, .create_permissions = 0600});
    } catch (const EInOutError& e) {
        if (e.ErrorCode() != EEXIST) throw;
        services_.LogMessage("Error: [" + FileNamePart(target) + "] already exists; [" +
                             FileNamePart(path) + "] was not encrypted.");
        return FileOutcome::Failed;
    }
    auto remove_partial = [&] {
        container.reset();
        ::unlink(target.c_str());
    };

    std::unique_ptr<TFileStream> source;
    try {
        source = std::make_unique<TFileStream>(path, FileMode::ReadWrite,
                                               FileOpenOptions{.lock = FileLock::Exclusive});
    } catch (...) {
        remove_partial();  // a target for a source that cannot be read is of no use
        throw;
    }

    services_.LogMessage("Encrypting " + FileNamePart(target) + " [" + FileNamePart(path) + "]");
    try {
        const TBytes salt = RandomBytes(kSaltSize);
        {
            ContainerKeyScope key(cipher_, services_.Password(), salt);
            TransformFile(cipher_, Direction::Encrypt, *source, *container, size, services_);
        }
        container->Write(salt.data(), salt.size());
        container->Sync();
        container->Close();
        SyncDirectory(DirectoryPart(target));
    } catch (const std::exception& e) {
        services_.LogMessage("Error: Unable to encrypt - " + path + " ");
        services_.LogMessage(std::string("Error: ") + e.what());
        remove_partial();
        return FileOutcome::Failed;
    }
    return FileOutcome::Done;
}

}  // namespace nyx
