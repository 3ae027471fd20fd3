#include <new>

#include "base/stream.h"
#include "fileops/file_operations.h"
#include "os/path_helpers.h"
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

BatchResult FileOperations::RunBatch(const std::vector<std::string>& files, const char* failed_verb,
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
                reporter_.Error("Error: [" + FileNamePart(path) + "] could not be " + failed_verb +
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
            }
            reporter_.FinishedFile(i, last);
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

BatchResult FileOperations::EncryptFiles(const std::vector<std::string>& files,
                                         const Secret& password, BatchSettings settings) {
    return RunBatch(files, "encrypted", [&](const std::string& path) {
        return EncryptOneFile(path, password, settings);
    });
}

BatchResult FileOperations::DecryptFiles(const std::vector<std::string>& files,
                                         const Secret& password, BatchSettings settings) {
    return RunBatch(files, "decrypted", [&](const std::string& path) {
        return DecryptOneFile(path, password, settings);
    });
}

BatchResult FileOperations::SecureDeleteFiles(const std::vector<std::string>& files) {
    WarnWhereOverwritingFails(files);
    int count = 0;
    struct LogCount {
        IReporter& reporter;
        int& count;
        ~LogCount() { reporter.Information(std::to_string(count) + " files deleted"); }
    } log_count{reporter_, count};
    return RunBatch(files, "deleted", [&](const std::string& path) {
        const FileOutcome outcome = SecureDeleteFile(path);
        if (outcome == FileOutcome::Done) ++count;  // a file that stays is not deleted
        return outcome;
    });
}

}  // namespace nyx
