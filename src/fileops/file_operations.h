#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "base/file_stream.h"
#include "cipher/nx_rijndael.h"
#include "fileops/file_chooser.h"
#include "fileops/window_services.h"

namespace nyx {

// How one file of a batch ended, for callers that report a summary (the command line).
enum class FileOutcome { Done, Skipped, Failed };

struct BatchResult {
    bool ran = false;  // false: no password, or the dialog or question was declined
    int done = 0;
    int skipped = 0;
    int failed = 0;
};

// Batch encryption, decryption and secure delete. One set of routines serves the window, the
// command line and the tests; they report through IWindowServices and ask through IFileChooser.
//
// Whatever happens, one complete copy of every file's content stays on disk: the source until
// its container is complete and flushed, the container until the decrypted file is complete and
// flushed (and the container then goes to the trash, since a wrong password cannot be told).
class FileOperations {
  public:
    FileOperations(IWindowServices& services, IFileChooser& chooser, TNX_rijndael& cipher)
        : services_(services), chooser_(chooser), cipher_(cipher) {}
    ~FileOperations();
    FileOperations(const FileOperations&) = delete;
    FileOperations& operator=(const FileOperations&) = delete;

    // Flushes the folders whose entries changed without a flush of their own (the removal of
    // encrypted sources); done after every batch.
    void SyncChangedFolders() noexcept;

    // The three batches, from the file dialog on.
    BatchResult EncryptBatch();
    BatchResult DecryptBatch();
    BatchResult SecureDeleteBatch();
    // The same batches for files already chosen (dropped on the window): the password checks,
    // and the secure delete's question, still come first.
    BatchResult EncryptFiles(const std::vector<std::string>& files);
    BatchResult DecryptFiles(const std::vector<std::string>& files);
    BatchResult SecureDeleteFiles(const std::vector<std::string>& files);

    FileOutcome EncryptOneFile(const std::string& path);
    FileOutcome DecryptOneFile(const std::string& path);
    FileOutcome SecureDeleteFile(const std::string& path);

    // name + ROT13(extension) + ".nyx", or name + ".noext.nyx" for a file without extension.
    static std::string EncryptedTargetName(const std::string& path);
    // True for files that are not to be encrypted again.
    bool LooksEncrypted(const std::string& path);

    // Called before a secure-delete batch: one warning when overwriting cannot reach the data.
    void WarnWhereOverwritingFails(const std::vector<std::string>& paths);

  private:
    // Hides the progress bar when a batch ends, also when an error leaves it.
    BatchResult RunBatch(const std::vector<std::string>& files,
                         const std::function<FileOutcome(const std::string&)>& per_file);
    BatchResult RunEncryption(const std::vector<std::string>& files);
    bool IsEncryptableEntry(const std::string& path, const FileIdentity& entry);
    FileOutcome WriteContainer(TFileStream& source, const std::string& path,
                               const std::string& target, std::int64_t size, mode_t permissions);
    bool IsUnchanged(TFileStream& source, const std::string& path, const FileIdentity& before);
    FileOutcome KeepChangedSource(const std::string& path,
                                  const std::optional<std::string>& container);
    void DestroySource(TFileStream& source, const std::string& path, const std::string& container);
    void HideFileName(const std::string& container);

    IWindowServices& services_;
    IFileChooser& chooser_;
    TNX_rijndael& cipher_;
    std::set<std::string> folders_to_sync_;
};

}  // namespace nyx
