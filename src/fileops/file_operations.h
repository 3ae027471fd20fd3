#pragma once

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/file_stream.h"
#include "base/secret.h"
#include "container/key_ahead.h"
#include "fileops/hidden_containers.h"
#include "fileops/holding_reporter.h"
#include "fileops/reporter.h"
#include "fileops/worker_pool.h"
#include "os/flush_group.h"
#include "os/held_folder.h"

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
    int refused = 0;        // named by the caller but not taken: missing, a folder, ...
    // Nothing skipped, failed, left or refused; files already in the wanted state are fine.
    bool AllDone() const {
        return skipped == 0 && failed == 0 && not_processed == 0 && refused == 0;
    }
};

// The part of one file's work that waits for flushes: a new file is written but not yet named,
// a source not yet removed. Files of a batch are worked on in groups: every file of a group
// takes its first part, the group is flushed once, then every file takes its next step, the
// group is flushed again, and so on. What a step relies on is durable before it is taken.
class GroupedFile {
  public:
    virtual ~GroupedFile() = default;
    // Takes the next step; what it changes is made durable by the group's next flush. False
    // when this was the file's last step.
    virtual bool NextStep(FlushGroup& flushes) = 0;
    // The flush after the file's latest step failed: undoes what is not yet safe and says so.
    virtual void FlushFailed(const std::string& reason) = 0;
    FileOutcome outcome = FileOutcome::Done;
};

// How the first part of one file's work ended: finished, or with steps left for its group.
struct StartedFile {
    FileOutcome outcome = FileOutcome::Failed;
    std::unique_ptr<GroupedFile> rest;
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
// Files are worked on in groups (a few hundred files, or up to a hundred MiB or so) whose new
// files, removals and renames are made durable together; messages keep the order of the files.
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
    explicit FileOperations(IReporter& reporter)
        : holding_(reporter), serial_(holding_), reporter_(serial_), jobs_(default_jobs_) {}
    FileOperations(const FileOperations&) = delete;
    FileOperations& operator=(const FileOperations&) = delete;

    BatchResult EncryptFiles(const std::vector<std::string>& files, const Secret& password,
                             BatchSettings settings = {});
    BatchResult DecryptFiles(const std::vector<std::string>& files, const Secret& password,
                             BatchSettings settings = {});
    // Closes with the count of files deleted ("N files deleted").
    BatchResult SecureDeleteFiles(const std::vector<std::string>& files);

    // name + ROT13(extension) + ".nyx", or name + ".noext.nyx" for a file without extension.
    static std::string EncryptedTargetName(const std::string& path);
    // True for files that are not to be encrypted again.
    static bool LooksEncrypted(const std::string& path, bool hide_names);

    // The folders of the files of the batches to come, held open since the files were found
    // there (a walk through folders holds every folder it enters). Without them, a batch opens
    // each file's folder when it comes to that file, and treats every file as named by the user.
    void UseFolders(std::shared_ptr<FolderPins> folders) { folders_ = std::move(folders); }
    // What the caller was given but could not take (a missing file, a folder without -r):
    // counted as refused in the next batch's result and summary, which then covers every name.
    void CountRefused(int count) { refused_ = count; }
    // How many files are in flight at once: 1 takes them one after another on the calling
    // thread; more take whole files through their steps on as many workers, with the same
    // flushes between steps and the messages still in the order of the files.
    void SetJobs(int jobs) { jobs_ = std::max(1, jobs); }
    int Jobs() const { return jobs_; }
    // The count new FileOperations start with (DefaultJobs() unless set).
    static void SetDefaultJobs(int jobs) { default_jobs_ = std::max(1, jobs); }

    // The file the password was read from: never encrypted, decrypted, shredded or replaced.
    void ProtectPasswordFile(const FileIdentity& file) { password_file_ = file; }
    // An Error line, when path is the password's file (the verb says what was not done).
    bool RefusedAsPasswordFile(const std::string& path, const FileIdentity& entry,
                               const Phrase& not_done);

  private:
    class Encryption;
    class Decryption;
    // Once a batch: the file system where path's new file lies keeps no permission bits.
    void SayPermissionsNotKept(const std::string& path);
    // The first part of one file's work; a failure that concerns only this file raises, and
    // RunBatch turns it into the file's outcome.
    StartedFile StartEncryption(const std::string& path, const Secret& password,
                                BatchSettings settings, FlushGroup& flushes);
    StartedFile StartDecryption(const std::string& path, const Secret& password,
                                BatchSettings settings, FlushGroup& flushes);
    StartedFile StartSecureDelete(const std::string& path, FlushGroup& flushes);

    using PerFile = std::function<StartedFile(const std::string&, FlushGroup&)>;
    // How a batch speaks of its files: "could not be encrypted", "3 encrypted, 2 already
    // encrypted, ...".
    struct Words {
        Phrase done;     // "encrypted"
        Phrase already;  // "already encrypted"
        // The counts after a batch, with %1 for the number: "%1 encrypted".
        Phrase done_count;
        Phrase already_count;
    };
    BatchResult RunBatch(const std::vector<std::string>& files, Words words,
                         const PerFile& per_file);
    // The same with several files in flight on pool.
    BatchResult RunPooled(const std::vector<std::string>& files, Words words,
                          const PerFile& per_file);
    struct GroupMember {
        int index;
        std::string path;
        std::unique_ptr<GroupedFile> rest;
    };
    // Takes the steps left of every file of a group, with one flush between steps, and reports
    // each file's end in the order of the files.
    void FinishGroup(std::vector<GroupMember>& group, FlushGroup& flushes, Words words,
                     BatchResult& result);
    // Closes the group's files (and empties it), on the pool when there is one.
    void CloseMembers(std::vector<GroupMember>& group);
    // One step of each member of stepped not yet finished, on the pool when there is one.
    void TakeSteps(const std::vector<GroupMember*>& stepped, const GroupMember* first,
                   std::vector<char>& finished, FlushGroup& flushes, Words words);
    // The batch's thread while it waits for workers: the window's events, a stop asked for.
    void Chores();
    void ReportSummary(const BatchResult& result, Words words);
    // A partial file of an interrupted run: removed when its writer is gone, with a line.
    FileOutcome PassOverPartialFile(const std::string& path);
    void WarnWhereOverwritingFails(const std::vector<std::string>& paths);
    bool IsEncryptableEntry(const std::string& path, const FileIdentity& entry);
    bool WriteContainer(Encryption& work, const Secret& password);
    bool IsUnchanged(TFileStream& source, const HeldFolder& folder, const std::string& path,
                     const FileIdentity& before);
    FileOutcome KeepChangedSource(const HeldFolder& folder, const std::string& path,
                                  const std::optional<std::string>& container);
    // The folder of a file of the batch running, held since its files were found.
    HeldFolderPtr FolderOf(const std::string& path);
    // True for a file found in a walk through folders rather than named by the user.
    bool FoundInWalk(const std::string& path) const;

    HoldingReporter holding_;
    SerialReporter serial_;  // holding_, with the messages of workers kept for their turn
    IReporter& reporter_;    // serial_: the batch's messages wait while an earlier file has steps
    int jobs_;
    static inline int default_jobs_ = DefaultJobs();
    WorkerPool* pool_ = nullptr;      // of the batch running, when several files are in flight
    int last_index_ = 0;              // of the batch running
    std::unique_ptr<KeyAhead> keys_;  // keys derived ahead for the batch running
    std::unique_ptr<HiddenContainers> hidden_;  // of the encryption running
    std::optional<FileIdentity> password_file_;
    std::shared_ptr<FolderPins> folders_;  // given by the caller, or the batch's own
    std::atomic<bool> said_permissions_not_kept_ = false;  // in the batch running
    int refused_ = 0;                                      // for the next batch (CountRefused)
};

}  // namespace nyx
