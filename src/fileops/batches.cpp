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

FileOperations::~FileOperations() {
    SyncChangedFolders();
}

void FileOperations::SyncChangedFolders() noexcept {
    for (const std::string& folder : folders_to_sync_) {
        try {
            SyncDirectory(folder);
        } catch (const std::exception&) {
            // A folder that went away meanwhile has nothing left to flush.
        }
    }
    folders_to_sync_.clear();
}

BatchResult FileOperations::RunBatch(const std::vector<std::string>& files, Words words,
                                     const PerFile& per_file) {
    struct EndOfBatch {
        FileOperations& operations;
        ~EndOfBatch() { operations.SyncChangedFolders(); }
    } end_of_batch{*this};
    BatchResult result;
    const int last = static_cast<int>(files.size()) - 1;
    int i = 0;
    try {
        for (; i <= last; ++i) {
            if (reporter_.StopRequested()) throw EOperationStopped();
            reporter_.StartingFile(i, last);
            const std::string& path = files[static_cast<std::size_t>(i)];
            FileOutcome outcome = FileOutcome::Failed;
            try {
                outcome = per_file(path);
            } catch (const std::exception& e) {
                if (EndsTheBatch(e)) throw;
                reporter_.Error("Error: [" + FileNamePart(path) + "] could not be " + words.done +
                                ": " + e.what());
            }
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
            reporter_.FinishedFile(i, last, outcome);
        }
    } catch (const EOperationStopped&) {
        // The file in hand was given up whole, so it is among those left as they were.
        result.not_processed = last - i + 1;
        reporter_.Warning(
            "Stopped: " + std::to_string(result.not_processed) +
            " files were left as they were: " + NameList(files, static_cast<std::size_t>(i)));
    } catch (const std::exception& e) {
        result.not_processed = last - i + 1;
        reporter_.Report({Severity::kError,
                          {std::string("Error: The batch ended: ") + e.what(),
                           "Not processed: " + NameList(files, static_cast<std::size_t>(i))}});
    }
    return result;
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
    const BatchResult result = RunBatch(files, words, [&](const std::string& path) {
        if (IsPartialFileName(path)) return PassOverPartialFile(path);
        return EncryptOneFile(path, password, settings);
    });
    ReportSummary(result, words);
    return result;
}

BatchResult FileOperations::DecryptFiles(const std::vector<std::string>& files,
                                         const Secret& password, BatchSettings settings) {
    const Words words{"decrypted", "not encrypted"};
    const BatchResult result = RunBatch(files, words, [&](const std::string& path) {
        if (IsPartialFileName(path)) return PassOverPartialFile(path);
        return DecryptOneFile(path, password, settings);
    });
    ReportSummary(result, words);
    return result;
}

BatchResult FileOperations::SecureDeleteFiles(const std::vector<std::string>& files) {
    WarnWhereOverwritingFails(files);
    const Words words{"deleted", "deleted"};
    const BatchResult result =
        RunBatch(files, words, [&](const std::string& path) { return SecureDeleteFile(path); });
    reporter_.Information(std::to_string(result.done) + " files deleted");
    // That line counts what went; the rest is said only when something stayed.
    if (result.skipped + result.failed + result.not_processed > 0) ReportSummary(result, words);
    return result;
}

}  // namespace nyx
