#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>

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
        list += "[" + FileNamePart(files[i]) + "]";
    }
    return list;
}

}  // namespace

bool EndsTheBatch(const std::exception& error) {
    return dynamic_cast<const EOperationStopped*>(&error) != nullptr ||
           dynamic_cast<const EBatchEnded*>(&error) != nullptr ||
           dynamic_cast<const ERandomSourceFailed*>(&error) != nullptr ||
           dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
}

bool FileOperations::RefusedAsPasswordFile(const std::string& path, const FileIdentity& entry,
                                           const char* not_done) {
    if (!password_file_ || password_file_->device != entry.device ||
        password_file_->inode != entry.inode) {
        return false;
    }
    reporter_.Error("Error: [" + FileNamePart(path) + "] holds the password in use; it was not " +
                    not_done + ".");
    return true;
}

namespace {

// A group ends at this many bytes of files; a file of a quarter of it or more starts a group of
// its own, so that its progress is shown as it goes.
constexpr std::int64_t kGroupBytes = std::int64_t{128} << 20;
constexpr std::size_t kMostGroupFiles = 2000;

// Each file of a group keeps up to two descriptors open until the group ends.
std::size_t GroupFilesAllowed() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kMostGroupFiles;
    }
    const rlim_t spare = limit.rlim_cur > 128 ? limit.rlim_cur - 128 : 2;
    return std::clamp<std::size_t>(static_cast<std::size_t>(spare / 2), 1, kMostGroupFiles);
}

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
        case FileOutcome::PassedOver:
            break;
    }
}

}  // namespace

FileOutcome FinishAlone(StartedFile started, FlushGroup& flushes) {
    if (!started.rest) return started.outcome;
    GroupedFile& file = *started.rest;
    for (bool more = true;;) {
        try {
            flushes.Flush();
        } catch (const std::exception& e) {
            file.FlushFailed(e.what());
            break;
        }
        if (!more) break;
        more = file.NextStep(flushes);
    }
    return file.outcome;
}

void FileOperations::FinishGroup(std::vector<GroupMember>& group, FlushGroup& flushes, Words words,
                                 BatchResult& result) {
    // Files that took a step since the last flush; a file leaves once a flush has followed its
    // last step.
    std::vector<GroupMember*> stepped;
    for (GroupMember& member : group) stepped.push_back(&member);
    std::vector<bool> finished(group.size(), false);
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
        std::vector<GroupMember*> next;
        for (GroupMember* member : stepped) {
            const auto at = static_cast<std::size_t>(member - group.data());
            if (finished[at]) continue;
            holding_.SetFile(member->index);
            try {
                finished[at] = !member->rest->NextStep(flushes);
            } catch (const std::exception& e) {
                reporter_.Error("Error: [" + FileNamePart(member->path) + "] could not be " +
                                words.done + ": " + e.what());
                member->rest->outcome = FileOutcome::Failed;
                finished[at] = true;
            }
            next.push_back(member);
        }
        stepped.swap(next);
    }
    const int last = last_index_;
    for (GroupMember& member : group) {
        holding_.SetFile(member.index);
        Count(result, member.rest->outcome);
        reporter_.FinishedFile(member.index, last, member.rest->outcome);
    }
    group.clear();  // closes the files kept open for the flushes
    holding_.Release();
}

BatchResult FileOperations::RunBatch(const std::vector<std::string>& files, Words words,
                                     const PerFile& per_file) {
    BatchResult result;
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
                reporter_.Error("Error: [" + FileNamePart(path) + "] could not be " + words.done +
                                ": " + e.what());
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
        reporter_.Warning(
            "Stopped: " + std::to_string(result.not_processed) +
            " files were left as they were: " + NameList(files, static_cast<std::size_t>(i)));
    } catch (const std::exception& e) {
        finish_group();
        result.not_processed = last - i + 1;
        reporter_.Report({Severity::kError,
                          {std::string("Error: The batch ended: ") + e.what(),
                           "Not processed: " + NameList(files, static_cast<std::size_t>(i))}});
    }
    return result;
}

void FileOperations::SayPermissionsNotKept(const std::string& path) {
    if (said_permissions_not_kept_) return;
    said_permissions_not_kept_ = true;
    reporter_.Note("Note: The file system of [" + FileNamePart(path) +
                   "] keeps no permission bits; the new files there have its own.");
}

// One line after every batch: what came of it.
void FileOperations::ReportSummary(const BatchResult& result, Words words) {
    std::string line = std::to_string(result.done) + " " + words.done;
    if (result.already_done > 0) {
        line += ", " + std::to_string(result.already_done) + " " + words.already;
    }
    line += ", " + std::to_string(result.skipped) + " skipped, " + std::to_string(result.failed) +
            " failed";
    if (result.not_processed > 0) {
        line += ", " + std::to_string(result.not_processed) + " not processed";
    }
    reporter_.Information(line);
}

FileOutcome FileOperations::PassOverPartialFile(const std::string& path) {
    const std::string name = FileNamePart(path);
    switch (RemoveIfOrphaned(path)) {
        case PartialFile::kOrphanRemoved:
            reporter_.Note("Removed [" + name + "], a partial file left by an interrupted run");
            break;
        case PartialFile::kInUse:
            reporter_.Note("Passing over [" + name + "], a partial file another run is writing");
            break;
        case PartialFile::kGone:
            break;
    }
    return FileOutcome::PassedOver;
}

BatchResult FileOperations::EncryptFiles(const std::vector<std::string>& files,
                                         const Secret& password, BatchSettings settings) {
    const Words words{"encrypted", "already encrypted"};
    keys_ = std::make_unique<KeyAhead>(password);
    const BatchResult result =
        RunBatch(files, words, [&](const std::string& path, FlushGroup& flushes) {
            if (IsPartialFileName(path)) return StartedFile{PassOverPartialFile(path), nullptr};
            return StartEncryption(path, password, settings, flushes);
        });
    keys_.reset();
    ReportSummary(result, words);
    return result;
}

BatchResult FileOperations::DecryptFiles(const std::vector<std::string>& files,
                                         const Secret& password, BatchSettings settings) {
    const Words words{"decrypted", "not encrypted"};
    keys_ = std::make_unique<KeyAhead>(password, files);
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
    const Words words{"deleted", "deleted"};
    const BatchResult result =
        RunBatch(files, words, [&](const std::string& path, FlushGroup& flushes) {
            return StartSecureDelete(path, flushes);
        });
    reporter_.Information(std::to_string(result.done) + " files deleted");
    // That line counts what went; the rest is said only when something stayed.
    if (result.skipped + result.failed + result.not_processed > 0) ReportSummary(result, words);
    return result;
}

}  // namespace nyx
