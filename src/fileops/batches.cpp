#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <utility>

#include "base/stream.h"
#include "fileops/file_operations.h"
#include "os/path_helpers.h"
#include "os/pending_file.h"
#include "os/random_bytes.h"

namespace nyx {
namespace {

// "[a], [b], [c]": the files a batch left untouched.
std::string NameList(const std::vector<std::string>& files, std::size_t from) {
    std::string list;
    for (std::size_t i = from; i < files.size(); ++i) {
        if (!list.empty()) list += ", ";
        list += Bracketed(FileNamePart(files[i]));
    }
    return list;
}

}  // namespace

// These errors concern the batch and not one file, so a handler around a single file, as in
// StartDecryption, must rethrow them; otherwise they would be booked as that file's failure and
// the batch would run on.
bool EndsTheBatch(const std::exception& error) {
    return dynamic_cast<const EOperationStopped*>(&error) != nullptr ||
           dynamic_cast<const EBatchEnded*>(&error) != nullptr ||
           dynamic_cast<const ERandomSourceFailed*>(&error) != nullptr ||
           dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
}

bool FileOperations::RefusedAsPasswordFile(const std::string& path, const FileIdentity& entry,
                                           const Phrase& not_done) {
    if (!password_file_ || !password_file_->SameFileAs(entry)) {
        return false;
    }
    reporter_.Error(Phrase("Error: [%1] holds the password in use; it was not %2.",
                           FileNamePart(path), not_done));
    return true;
}

namespace {

// A group ends at this many bytes of files; a file of a quarter of it or more starts a group of
// its own, so that its progress is shown as it goes.
constexpr std::int64_t kGroupBytes = std::int64_t{128} << 20;
constexpr std::size_t kMostGroupFiles = 2000;

// Each file of a group keeps up to two descriptors open until the group ends.
// How many files may hold their two descriptors at once.
std::size_t FilesOpenAllowed() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 4 * kMostGroupFiles;
    }
    const rlim_t spare = limit.rlim_cur > 128 ? limit.rlim_cur - 128 : 2;
    return std::max<std::size_t>(static_cast<std::size_t>(spare / 2), 1);
}

std::size_t GroupFilesAllowed() {
    return std::min(FilesOpenAllowed(), kMostGroupFiles);
}

// Symbolic links, folders and entries that cannot be read count as 0 bytes, so they never close a
// group by their size.
std::int64_t SizeOfEntry(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
}

void Count(BatchResult& result, FileOutcome outcome) {
    switch (outcome) {
        case FileOutcome::Done:
            ++result.done;
            break;
        case FileOutcome::Skipped:
            ++result.skipped;
            break;
        case FileOutcome::Failed:
            ++result.failed;
            break;
        case FileOutcome::AlreadyDone:
            ++result.already_done;
            break;
        // Counted nowhere, so the totals can add up to less than the number of files given.
        case FileOutcome::PassedOver:
            break;
    }
}

}  // namespace

void FileOperations::Chores() {
    serial_.PollStop();
    reporter_.KeepResponsive();
}

void FileOperations::TakeSteps(const std::vector<GroupMember*>& stepped, const GroupMember* first,
                               std::vector<char>& finished, FlushGroup& flushes, Words words) {
    const auto step = [&](GroupMember* member) {
        const auto at = static_cast<std::size_t>(member - first);
        try {
            finished[at] = !member->rest->NextStep(flushes);
        } catch (const std::exception& e) {
            reporter_.Error(Phrase("Error: [%1] could not be %2: %3", FileNamePart(member->path),
                                   words.done, PhraseOf(e)));
            member->rest->outcome = FileOutcome::Failed;
            finished[at] = true;
        }
    };
    if (pool_ == nullptr) {
        for (GroupMember* member : stepped) {
            if (finished[static_cast<std::size_t>(member - first)]) continue;
            holding_.SetFile(member->index);
            step(member);
        }
        return;
    }
    WorkerPool* const pool = pool_;  // outlives every task it was given
    std::atomic<std::size_t> left{0};
    for (GroupMember* member : stepped) {
        if (finished[static_cast<std::size_t>(member - first)]) continue;
        left.fetch_add(1);
        // Ahead of the next files' first parts: the group's flush waits for these.
        pool->Post(
            [&, pool, member] {
                {
                    SerialReporter::FileScope scope(serial_, member->index);
                    step(member);
                }
                left.fetch_sub(1);
                pool->Wake();
            },
            true);
    }
    pool->Wait([&] { return left.load() == 0; }, [this] { Chores(); });
    for (GroupMember* member : stepped) serial_.PassOn(member->index);
}

void FileOperations::CloseMembers(std::vector<GroupMember>& group) {
    // The last close of a source whose name is gone is where the file system frees its
    // blocks, a good part of a batch of many small files: on the workers, side by side.
    constexpr std::size_t kPerTask = 32;
    if (pool_ == nullptr || group.size() <= kPerTask) {
        group.clear();
        return;
    }
    WorkerPool* const pool = pool_;
    std::atomic<std::size_t> left{0};
    for (std::size_t at = 0; at < group.size(); at += kPerTask) {
        const std::size_t end = std::min(group.size(), at + kPerTask);
        left.fetch_add(1);
        pool->Post(
            [&, pool, at, end] {
                for (std::size_t k = at; k < end; ++k) group[k].rest.reset();
                left.fetch_sub(1);
                pool->Wake();
            },
            true);
    }
    pool->Wait([&] { return left.load() == 0; }, [this] { Chores(); });
    group.clear();
}

void FileOperations::FinishGroup(std::vector<GroupMember>& group, FlushGroup& flushes, Words words,
                                 BatchResult& result) {
    // Files that took a step since the last flush; a file leaves once a flush has followed its
    // last step.
    std::vector<GroupMember*> stepped;
    for (GroupMember& member : group) stepped.push_back(&member);
    std::vector<char> finished(group.size(), 0);  // written by workers, one element each
    while (!stepped.empty()) {
        try {
            flushes.Flush([this] { reporter_.KeepResponsive(); });
        } catch (const std::exception& e) {
            for (GroupMember* member : stepped) {
                holding_.SetFile(member->index);
                member->rest->FlushFailed(e.what());
            }
            break;
        }
        std::erase_if(stepped, [&](GroupMember* member) {
            return finished[static_cast<std::size_t>(member - group.data())] != 0;
        });
        TakeSteps(stepped, group.data(), finished, flushes, words);
    }
    const int last = last_index_;
    for (GroupMember& member : group) {
        holding_.SetFile(member.index);
        Count(result, member.rest->outcome);
        reporter_.FinishedFile(member.index, last, member.rest->outcome);
    }
    CloseMembers(group);
    holding_.Release();
}

BatchResult FileOperations::RunBatch(const std::vector<std::string>& files, Words words,
                                     const PerFile& per_file) {
    // Without folders held by the caller, each is opened when its first file comes up and held
    // for the rest of the batch.
    const bool own_folders = folders_ == nullptr;
    if (own_folders) folders_ = std::make_shared<FolderPins>();
    struct Release {
        FileOperations& operations;
        bool own;
        ~Release() {
            if (own) operations.folders_.reset();
        }
    } release{*this, own_folders};
    serial_.BeginBatch();
    if (jobs_ > 1 && files.size() > 1) return RunPooled(files, words, per_file);
    BatchResult result;
    result.refused = std::exchange(refused_, 0);
    const int last = static_cast<int>(files.size()) - 1;
    last_index_ = last;
    said_permissions_not_kept_ = false;
    const std::size_t most_files = GroupFilesAllowed();
    FlushGroup flushes;
    std::vector<GroupMember> group;
    std::int64_t group_bytes = 0;
    const auto finish_group = [&] {
        if (!group.empty()) FinishGroup(group, flushes, words, result);
        group_bytes = 0;
    };
    int i = 0;
    try {
        for (; i <= last; ++i) {
            if (reporter_.StopBeforeNextFile()) throw EOperationStopped();
            if (keys_) keys_->ReachedFile(static_cast<std::size_t>(i));
            const std::string& path = files[static_cast<std::size_t>(i)];
            const std::int64_t size = SizeOfEntry(path);
            if (size >= kGroupBytes / 4 || group_bytes + size > kGroupBytes ||
                group.size() >= most_files) {
                finish_group();
            }
            holding_.SetFile(i);
            reporter_.StartingFile(i, last);
            StartedFile started;
            try {
                started = per_file(path, flushes);
            } catch (const std::exception& e) {
                if (EndsTheBatch(e)) throw;
                reporter_.Error(Phrase("Error: [%1] could not be %2: %3", FileNamePart(path),
                                       words.done, PhraseOf(e)));
                started = {FileOutcome::Failed, nullptr};
            }
            if (started.rest) {
                group.push_back({i, path, std::move(started.rest)});
                group_bytes += size;
                holding_.Hold();  // later files' messages wait until this one is finished
            } else {
                Count(result, started.outcome);
                reporter_.FinishedFile(i, last, started.outcome);
            }
        }
        finish_group();
    } catch (const EOperationStopped&) {
        // The files of the group are written whole: they are finished before the batch ends.
        // The file in hand was given up whole, so it is among those left as they were.
        finish_group();
        result.not_processed = last - i + 1;
        reporter_.Warning(Phrase("Stopped: %1 files were left as they were: %2",
                                 result.not_processed,
                                 NameList(files, static_cast<std::size_t>(i))));
    } catch (const std::exception& e) {
        finish_group();
        result.not_processed = last - i + 1;
        reporter_.Report(
            {Severity::kError,
             {Phrase("Error: The batch ended: %1", PhraseOf(e)),
              Phrase("Not processed: %1", NameList(files, static_cast<std::size_t>(i)))}});
    }
    return result;
}

namespace {

// One file in flight: its first part, taken by a worker.
struct Slot {
    std::atomic<bool> sized{false};  // size is known
    std::atomic<bool> ready{false};  // the first part ended (or was never begun)
    bool begun = false;
    std::int64_t size = 0;
    StartedFile started;
    std::exception_ptr ends_batch;  // what ended the batch in this file
};

// "[a], [b]": the files at the indexes given.
std::string NamesAt(const std::vector<std::string>& files, const std::vector<int>& indexes) {
    std::string list;
    for (const int i : indexes) {
        if (!list.empty()) list += ", ";
        list += Bracketed(FileNamePart(files[static_cast<std::size_t>(i)]));
    }
    return list;
}

}  // namespace

BatchResult FileOperations::RunPooled(const std::vector<std::string>& files, Words words,
                                      const PerFile& per_file) {
    BatchResult result;
    result.refused = std::exchange(refused_, 0);
    const int last = static_cast<int>(files.size()) - 1;
    last_index_ = last;
    said_permissions_not_kept_ = false;
    // Files begun ahead of the one whose turn it is: up to a whole group, so that the workers
    // go on with the next group while this one's flushes run. The descriptors of both groups
    // fit within the limit.
    const std::size_t open_allowed = FilesOpenAllowed();
    const int ahead = static_cast<int>(std::clamp<std::size_t>(
        open_allowed / 2, static_cast<std::size_t>(4 * jobs_), kMostGroupFiles));
    const auto begun_ahead = static_cast<std::size_t>(ahead);
    const std::size_t most_files = std::clamp<std::size_t>(
        open_allowed > begun_ahead ? open_allowed - begun_ahead : 1, 1, kMostGroupFiles);
    FlushGroup flushes;
    std::vector<Slot> slots(static_cast<std::size_t>(ahead));
    std::atomic<bool> give_up{false};  // begin no more files
    std::atomic<int> in_flight{0};
    std::vector<GroupMember> group;
    std::int64_t group_bytes = 0;
    WorkerPool pool(jobs_);
    pool_ = &pool;
    const auto slot = [&](int k) -> Slot& { return slots[static_cast<std::size_t>(k % ahead)]; };
    const auto begin_file = [&](int k) {
        Slot& s = slot(k);
        s.sized = false;
        s.ready = false;
        s.begun = false;
        s.size = 0;
        s.started = {};
        s.ends_batch = nullptr;
        in_flight.fetch_add(1);
        pool.Post([&, k] {
            Slot& mine = slot(k);
            // After a stop, files not yet begun stay as they are.
            if (!give_up.load() && !serial_.StopSeen()) {
                SerialReporter::FileScope scope(serial_, k);
                mine.begun = true;
                const std::string& path = files[static_cast<std::size_t>(k)];
                mine.size = SizeOfEntry(path);
                mine.sized.store(true);
                pool.Wake();
                try {
                    mine.started = per_file(path, flushes);
                } catch (const std::exception& e) {
                    if (EndsTheBatch(e)) {
                        mine.ends_batch = std::current_exception();
                    } else {
                        reporter_.Error(Phrase("Error: [%1] could not be %2: %3",
                                               FileNamePart(path), words.done, PhraseOf(e)));
                        mine.started = {FileOutcome::Failed, nullptr};
                    }
                } catch (...) {
                    mine.ends_batch = std::current_exception();
                }
            }
            mine.sized.store(true);
            mine.ready.store(true);
            in_flight.fetch_sub(1);
            pool.Wake();
        });
    };
    const auto chores = [this] { Chores(); };
    const auto finish_group = [&] {
        if (!group.empty()) FinishGroup(group, flushes, words, result);
        group_bytes = 0;
    };
    // The file whose turn it is, once its first part has ended: counted, or kept for its group.
    const auto take_turn = [&](int i, bool may_finish_group) {
        Slot& s = slot(i);
        pool.Wait([&] { return s.sized.load(); }, chores);
        if (!s.begun) {  // given up for a stop before it began
            pool.Wait([&] { return s.ready.load(); }, chores);
            throw EOperationStopped();
        }
        if (may_finish_group) {
            if (s.size >= kGroupBytes / 4 || group_bytes + s.size > kGroupBytes ||
                group.size() >= most_files) {
                finish_group();
            }
        }
        holding_.SetFile(i);
        reporter_.StartingFile(i, last);
        // What the file says while it is worked on is shown as it comes.
        pool.Wait([&] { return s.ready.load(); },
                  [&] {
                      serial_.PassOn(i);
                      chores();
                  });
        serial_.PassOn(i);
        if (s.ends_batch) std::rethrow_exception(s.ends_batch);
        StartedFile started = std::move(s.started);
        if (started.rest) {
            group.push_back({i, files[static_cast<std::size_t>(i)], std::move(started.rest)});
            group_bytes += s.size;
            holding_.Hold();  // later files' messages wait until this one is finished
        } else {
            Count(result, started.outcome);
            reporter_.FinishedFile(i, last, started.outcome);
        }
    };
    int i = 0;
    int posted = 0;
    std::vector<int> not_processed;
    bool stopped = false;
    Phrase ended;          // why the batch ended, when it ended on a failure
    bool in_turn = false;  // the batch ended within file i's turn, not before it
    try {
        for (; i <= last; ++i) {
            while (posted <= last && posted < i + ahead && !serial_.PollStop()) {
                begin_file(posted++);
            }
            // A stop ends the batch before the next file's turn, as it would one file after
            // another: what the files begun ahead did is given up where nothing was changed.
            if (posted == i || serial_.StopSeen()) throw EOperationStopped();
            in_turn = true;
            take_turn(i, true);
            in_turn = false;
        }
    } catch (const EOperationStopped&) {
        stopped = true;
    } catch (const std::exception& e) {
        ended = PhraseOf(e);
    }
    if (i <= last) {
        // The batch ends at file i: no more files begin. Of those begun after it, a file
        // whose first part left steps has changed nothing yet (its new file is unnamed): it is
        // given up like file i. A file finished in its first part (an empty file deleted) is
        // told as done; the rest, refused or skipped, are simply not processed.
        give_up = true;
        pool.Wait([&] { return in_flight.load() == 0; }, chores);
        if (in_turn) {
            not_processed.push_back(i);
            serial_.Drop(i);
        }
        for (int k = in_turn ? i + 1 : i; k < posted; ++k) {
            Slot& s = slot(k);
            if (!s.begun || s.ends_batch || s.started.rest ||
                s.started.outcome != FileOutcome::Done) {
                serial_.Drop(k);
                not_processed.push_back(k);
                continue;
            }
            try {
                take_turn(k, false);
            } catch (const std::exception&) {
                not_processed.push_back(k);
            }
        }
        for (int k = posted; k <= last; ++k) not_processed.push_back(k);
    }
    try {
        finish_group();
    } catch (...) {
        pool_ = nullptr;
        throw;
    }
    pool_ = nullptr;
    result.not_processed = static_cast<int>(not_processed.size());
    if (stopped) {
        reporter_.Warning(Phrase("Stopped: %1 files were left as they were: %2",
                                 result.not_processed, NamesAt(files, not_processed)));
    } else if (!not_processed.empty()) {
        reporter_.Report({Severity::kError,
                          {Phrase("Error: The batch ended: %1", ended),
                           Phrase("Not processed: %1", NamesAt(files, not_processed))}});
    }
    return result;
}

void FileOperations::SayPermissionsNotKept(const std::string& path) {
    if (said_permissions_not_kept_.exchange(true)) return;
    reporter_.Note(
        Phrase("Note: The file system of [%1] keeps no permission bits; the new files "
               "there have its own.",
               FileNamePart(path)));
}

// One line after every batch: what came of it.
void FileOperations::ReportSummary(const BatchResult& result, Words words) {
    std::vector<Phrase> counts{words.done_count.With(result.done)};
    if (result.already_done > 0) counts.push_back(words.already_count.With(result.already_done));
    counts.push_back(Phrase("%1 skipped", result.skipped));
    counts.push_back(Phrase("%1 failed", result.failed));
    if (result.not_processed > 0)
        counts.push_back(Phrase("%1 not processed", result.not_processed));
    if (result.refused > 0) counts.push_back(Phrase("%1 refused", result.refused));
    reporter_.Information(Phrase::Joined(std::move(counts), ", "));
}

HeldFolderPtr FileOperations::FolderOf(const std::string& path) {
    return folders_->FolderOf(path);
}

bool FileOperations::FoundInWalk(const std::string& path) const {
    return folders_->FoundInWalk(path);
}

FileOutcome FileOperations::PassOverPartialFile(const std::string& path) {
    const std::string name = FileNamePart(path);
    // A file the user named is the user's, whatever its name: it is only passed over.
    if (!FoundInWalk(path)) {
        reporter_.Note(Phrase("Passing over [%1]: its name is that of a partial file", name));
        return FileOutcome::PassedOver;
    }
    switch (RemoveIfOrphaned(*FolderOf(path), name)) {
        case PartialFile::kOrphanRemoved:
            reporter_.Note(Phrase("Removed [%1], a partial file left by an interrupted run", name));
            break;
        case PartialFile::kInUse:
            reporter_.Note(
                Phrase("Passing over [%1], a partial file another run is writing", name));
            break;
        case PartialFile::kGone:
            break;
    }
    return FileOutcome::PassedOver;
}

BatchResult FileOperations::EncryptFiles(const std::vector<std::string>& files,
                                         const Secret& password, BatchSettings settings) {
    const Words words{Phrase("encrypted"), Phrase("already encrypted"), Phrase("%1 encrypted"),
                      Phrase("%1 already encrypted")};
    // With several files in flight each worker derives its own file's key.
    if (jobs_ == 1) keys_ = std::make_unique<KeyAhead>(password);
    hidden_ = std::make_unique<HiddenContainers>(password);
    const BatchResult result =
        RunBatch(files, words, [&](const std::string& path, FlushGroup& flushes) {
            if (IsPartialFileName(path)) return StartedFile{PassOverPartialFile(path), nullptr};
            return StartEncryption(path, password, settings, flushes);
        });
    keys_.reset();
    hidden_.reset();
    ReportSummary(result, words);
    return result;
}

BatchResult FileOperations::DecryptFiles(const std::vector<std::string>& files,
                                         const Secret& password, BatchSettings settings) {
    const Words words{Phrase("decrypted"), Phrase("not encrypted"), Phrase("%1 decrypted"),
                      Phrase("%1 not encrypted")};
    if (jobs_ == 1) keys_ = std::make_unique<KeyAhead>(password, files);
    const BatchResult result =
        RunBatch(files, words, [&](const std::string& path, FlushGroup& flushes) {
            if (IsPartialFileName(path)) return StartedFile{PassOverPartialFile(path), nullptr};
            return StartDecryption(path, password, settings, flushes);
        });
    keys_.reset();
    ReportSummary(result, words);
    return result;
}

BatchResult FileOperations::SecureDeleteFiles(const std::vector<std::string>& files) {
    WarnWhereOverwritingFails(files);
    const Words words{Phrase("deleted"), Phrase("deleted"), Phrase("%1 deleted"),
                      Phrase("%1 deleted")};
    const BatchResult result =
        RunBatch(files, words, [&](const std::string& path, FlushGroup& flushes) {
            return StartSecureDelete(path, flushes);
        });
    reporter_.Information(Phrase("%1 files deleted", result.done));
    // That line counts what went; the rest is said only when something stayed.
    if (!result.AllDone()) ReportSummary(result, words);
    return result;
}

}  // namespace nyx
