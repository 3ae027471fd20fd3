#pragma once

#include <sys/types.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/file_stream.h"
#include "base/secret.h"
#include "fileops/reporter.h"

namespace nyx {

// How one file of a batch ended.
enum class FileOutcome {
    Done,
    Skipped,  // left as it was: empty, refused by a name rule, gone meanwhile
    Failed,
    AlreadyDone,  // already in the wanted state: a container for encryption, any other file
                  // for decryption
    PassedOver,   // a partial file of another run: removed when orphaned, never counted
};

struct BatchResult {
    int done = 0;
    int skipped = 0;
    int failed = 0;
    int already_done = 0;
    int not_processed = 0;  // left untouched because the batch ended early
    // Nothing skipped, failed or left; files already in the wanted state are fine.
    bool AllDone() const { return skipped == 0 && failed == 0 && not_processed == 0; }
};

// True for the failures that make going on with a batch meaningless: a stop asked for, the
// random source failing, memory running out.
bool EndsTheBatch(const std::exception& error);

// The choices a batch runs with, fixed when it starts.
struct BatchSettings {
    bool hide_names = false;      // hide container names behind GUIDs (and restore them)
    bool keep_originals = false;  // destroy nothing: sources and containers stay in place
};

// Batch encryption, decryption and secure delete: one set of routines for the window, the
// command line and the tests. They take the files already chosen and the password as it was
// when the batch started, and report through IReporter.
//
// Every failure that concerns one file is that file's outcome: reported with its reason,
// counted as failed, and the batch goes on. Only a failure that makes going on meaningless (a
// stop asked for, the random source failing, memory running out) ends a batch, and then the
// files not yet processed are named.
//
// Whatever happens, one complete copy of every file's content stays on disk: the source until
// its container is complete and flushed, the container until the decrypted file is complete and
// flushed (and the container then goes to the trash, since a wrong password cannot be told).
class FileOperations {
  public:
    explicit FileOperations(IReporter& reporter) : reporter_(reporter) {}
    ~FileOperations();
    FileOperations(const FileOperations&) = delete;
    FileOperations& operator=(const FileOperations&) = delete;

    BatchResult EncryptFiles(const std::vector<std::string>& files, const Secret& password,
                             BatchSettings settings = {});
    BatchResult DecryptFiles(const std::vector<std::string>& files, const Secret& password,
                             BatchSettings settings = {});
    // Closes with the count of files deleted ("N files deleted").
    BatchResult SecureDeleteFiles(const std::vector<std::string>& files);

    // One file each; a failure that concerns only this file raises, and the batch routines above
    // turn it into the file's outcome.
    FileOutcome EncryptOneFile(const std::string& path, const Secret& password,
                               BatchSettings settings);
    FileOutcome DecryptOneFile(const std::string& path, const Secret& password,
                               BatchSettings settings);
    FileOutcome SecureDeleteFile(const std::string& path);

    // name + ROT13(extension) + ".nyx", or name + ".noext.nyx" for a file without extension.
    static std::string EncryptedTargetName(const std::string& path);
    // True for files that are not to be encrypted again.
    static bool LooksEncrypted(const std::string& path, bool hide_names);

    // The file the password was read from: never encrypted, decrypted, shredded or replaced.
    void ProtectPasswordFile(const FileIdentity& file) { password_file_ = file; }
    // An Error line, when path is the password's file (the verb says what was not done).
    bool RefusedAsPasswordFile(const std::string& path, const FileIdentity& entry,
                               const char* not_done);

    // Flushes the folders whose entries changed without a flush of their own (the removal of
    // encrypted sources); done after every batch.
    void SyncChangedFolders() noexcept;

  private:
    using PerFile = std::function<FileOutcome(const std::string&)>;
    // How a batch speaks of its files: "could not be encrypted", "3 encrypted, 2 already
    // encrypted, ...".
    struct Words {
        const char* done;     // "encrypted"
        const char* already;  // "already encrypted"
    };
    BatchResult RunBatch(const std::vector<std::string>& files, Words words,
                         const PerFile& per_file);
    void ReportSummary(const BatchResult& result, Words words);
    // A partial file of an interrupted run: removed when its writer is gone, with a line.
    FileOutcome PassOverPartialFile(const std::string& path);
    void WarnWhereOverwritingFails(const std::vector<std::string>& paths);
    bool IsEncryptableEntry(const std::string& path, const FileIdentity& entry);
    FileOutcome WriteContainer(TFileStream& source, const std::string& path,
                               const std::string& target, const FileIdentity& source_identity,
                               const Secret& password);
    bool IsUnchanged(TFileStream& source, const std::string& path, const FileIdentity& before);
    FileOutcome KeepChangedSource(const std::string& path,
                                  const std::optional<std::string>& container);
    void DestroySource(TFileStream& source, const std::string& path, const std::string& container);
    void HideFileName(const std::string& container, const Secret& password);

    IReporter& reporter_;
    std::optional<FileIdentity> password_file_;
    std::set<std::string> folders_to_sync_;
};

}  // namespace nyx
