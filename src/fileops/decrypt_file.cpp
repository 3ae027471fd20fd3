#include <unistd.h>

#include <memory>
#include <optional>
#include <utility>

#include "base/file_stream.h"
#include "container/file_names.h"
#include "container/key_derivation.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/present_file.h"
#include "fileops/scoped_flag.h"
#include "fileops/transform_file.h"
#include "os/path_helpers.h"
#include "os/pending_file.h"
#include "os/trash.h"

namespace nyx {
namespace {

// A trailer left on a container that kept (or got back) a visible name: a crash between hiding
// and renaming, or a name restored by an earlier run that did not decrypt, perhaps numbered
// because the stored name was taken. The name block then decrypts to a container name (ending
// in ".nyx"), which unrelated ciphertext does about once in four billion files.
std::int32_t RecognisedTrailer(TFileStream& container, const Secret& password,
                               const std::string& name) {
    const std::int64_t size = container.Size();
    if (size < kSaltSize + 14) return 0;
    std::uint8_t n = 0;
    container.SetPosition(size - 1);
    container.ReadBuffer(&n, 1);
    if (n <= kNameSaltSize || n + 1 + kSaltSize > size) return 0;
    TBytes block(n);
    container.SetPosition(size - 1 - n);
    container.ReadBuffer(block.data(), block.size());
    const std::string stored = DecryptName(password, block);
    return stored == name || IsSafeRestoredName(stored) ? n + 1 : 0;
}

// Where a container stands after its hidden name (if any) has been given back.
struct NamedContainer {
    std::string path;
    std::string hidden_path;   // the GUID name it had; empty when its name was visible
    std::int64_t trailer = 0;  // name trailer after the salt
};

// Gives a hidden-name container its stored name back; nothing (after the three warnings) when
// the trailer holds no name under this password.
std::optional<NamedContainer> RestoreName(const std::string& path, const Secret& password,
                                          IWindowServices& services) {
    const NameRestore restore = DecryptFileNameOnDisk(path, password);
    if (restore.TrailerSize == 0) {
        const std::string n = FileNamePart(path);
        services.LogMessage("WARNING: Either " + n + " is not an encrypted file.");
        services.LogMessage("or the wrong password was used.");
        services.LogMessage(n + " has not been decrypted.");
        return std::nullopt;
    }
    return NamedContainer{restore.NewPath, restore.OldPath, restore.TrailerSize};
}

// True for names batch decryption takes: a ".nyx" container that is not an editor note.
bool IsBatchContainerName(const std::string& path, IWindowServices& services) {
    if (IsPartialFileName(path)) {
        services.LogMessage("Skipping [" + FileNamePart(path) +
                            "], a partial file left by an interrupted run");
        return false;
    }
    if (ExtensionOf(path) != ".nyx") {
        services.LogMessage("Skipping decryption of unencrypted file [" + path + "]");
        return false;
    }
    if (IsContainerName(path)) {
        services.LogMessage("Skipping decryption of encrypted text file [" + path + "]");
        services.LogMessage("Open this file in the text editor");
        return false;
    }
    return true;
}

bool HasDecryptableSize(const std::string& path, std::int64_t size, IWindowServices& services) {
    if (size == 0) {
        services.LogMessage("Note: Skipping empty file. [" + FileNamePart(path) + "]");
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
void TakeFreeName(std::string& target, IWindowServices& services) {
    if (MakeNameUnique(target)) {
        services.LogMessage("Note: Decrypted file already exists.");
        services.LogMessage("Decrypted file will be renamed to " + target);
    }
}

TBytes ReadSalt(TFileStream& container, std::int64_t length) {
    TBytes salt(kSaltSize);
    container.SetPosition(length);
    container.ReadBuffer(salt.data(), salt.size());
    container.SetPosition(0);
    return salt;
}

}  // namespace

FileOutcome FileOperations::DecryptOneFile(const std::string& given_path) {
    const std::optional<bool> present = IsPresentFile(given_path, services_);
    if (!present) return FileOutcome::Failed;
    if (services_.BusyDecrypting || !*present || services_.PasswordMissing()) {
        return FileOutcome::Skipped;
    }
    ScopedFlag busy(services_.BusyDecrypting);
    const Secret& password = services_.Password();

    NamedContainer named{given_path, {}, 0};
    if (services_.EncryptFileNames() && IsBracedName(given_path)) {
        std::optional<NamedContainer> restored = RestoreName(given_path, password, services_);
        if (!restored) return FileOutcome::Skipped;
        named = std::move(*restored);
    }
    const std::string& path = named.path;
    if (!IsBatchContainerName(path, services_)) return FileOutcome::Skipped;
    const std::int64_t size = FileSizeOf(path);
    if (!HasDecryptableSize(path, size, services_)) return FileOutcome::Skipped;

    std::unique_ptr<TFileStream> container;
    try {
        container = std::make_unique<TFileStream>(path, FileMode::Read,
                                                  FileOpenOptions{.lock = FileLock::Exclusive});
    } catch (const EStreamError&) {
        services_.LogMessage("Error: " + path + " appears to be locked or not readable");
        return FileOutcome::Failed;
    }
    if (named.trailer == 0)
        named.trailer = RecognisedTrailer(*container, password, FileNamePart(path));
    if (size < kSaltSize + named.trailer) {
        services_.LogMessage("Error: [" + FileNamePart(path) +
                             "] is too short to be an encrypted file; it has not been decrypted.");
        return FileOutcome::Failed;
    }
    const std::int64_t length = size - kSaltSize - named.trailer;

    std::string target = DecryptedTargetName(path);
    const std::string target_name = FileNamePart(target);
    TakeFreeName(target, services_);
    const TBytes salt = ReadSalt(*container, length);

    const std::string shown = named.hidden_path.empty()
                                  ? target_name
                                  : FileNamePart(named.hidden_path) + " [" + target_name + "]";
    services_.LogMessage("Decrypting " + shown);
    try {
        // Decrypted as an unnamed file (mode 0600 meanwhile) that gets its name, with the
        // container's permission bits, only when it is complete and flushed.
        PendingFile output(DirectoryPart(target));
        {
            ContainerKeyScope key(cipher_, password, salt);
            TransformFile(cipher_, Direction::Decrypt, *container, output.Stream(), length,
                          services_);
        }
        const mode_t permissions = container->Identity().mode & 07777;
        while (!output.Commit(target, permissions)) MakeNameUnique(target);  // taken meanwhile
    } catch (const std::exception& e) {
        services_.LogMessage("Error: Unable to decrypt - " + path + " ");
        services_.LogMessage(std::string("Error: ") + e.what());
        return FileOutcome::Failed;  // nothing was named; the container stays
    }
    container.reset();

    // A wrong password cannot be detected, so the container is not destroyed: it goes to the
    // trash, from where the user can take it back (or stays, when originals are kept).
    if (!services_.KeepOriginals() && !MoveToTrash(path)) {
        services_.LogMessage("Note: [" + FileNamePart(path) +
                             "] could not be moved to the trash and was kept.");
    }
    services_.LogMessage("Finished Decrypting " + shown);
    return FileOutcome::Done;
}

}  // namespace nyx
