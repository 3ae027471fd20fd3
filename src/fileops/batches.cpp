#include "base/stream.h"
#include "fileops/file_operations.h"
#include "os/path_helpers.h"

namespace nyx {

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

BatchResult FileOperations::RunBatch(
    const std::vector<std::string>& files,
    const std::function<FileOutcome(const std::string&)>& per_file) {
    struct EndOfBatch {
        FileOperations& operations;
        ~EndOfBatch() {
            operations.SyncChangedFolders();
            operations.services_.SetProgressVisible(false);
        }
    } end_of_batch{*this};
    BatchResult result;
    result.ran = true;
    const int last = static_cast<int>(files.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        if (services_.StopRequested()) {
            services_.LogMessage("Stopped: " + std::to_string(last - i + 1) +
                                 " files were left as they were.");
            break;
        }
        services_.StartingFile(i, last);
        switch (per_file(files[static_cast<std::size_t>(i)])) {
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
        services_.ShowProgress(i, last);
    }
    return result;
}

BatchResult FileOperations::EncryptBatch() {
    if (services_.PasswordMissing() || !services_.ConfirmPassword()) return {};
    std::vector<std::string> files;
    if (!chooser_.ChooseFiles("All Files (*.*)|*", 1, files)) return {};
    return RunEncryption(files);
}

BatchResult FileOperations::EncryptFiles(const std::vector<std::string>& files) {
    if (services_.PasswordMissing() || !services_.ConfirmPassword()) return {};
    return RunEncryption(files);
}

BatchResult FileOperations::RunEncryption(const std::vector<std::string>& files) {
    services_.SetProgressVisible(true);
    return RunBatch(files, [this](const std::string& path) { return EncryptOneFile(path); });
}

BatchResult FileOperations::DecryptBatch() {
    if (services_.PasswordMissing()) return {};
    services_.SetProgressVisible(true);
    std::vector<std::string> files;
    // Hidden names carry no ".nyx", so with the option on the dialog opens on all files.
    const int index = services_.EncryptFileNames() ? 2 : 1;
    if (!chooser_.ChooseFiles("Encrypted Files (*.nyx)|*.nyx|All Files (*.*)|*", index, files))
        return {};
    return RunBatch(files, [this](const std::string& path) { return DecryptOneFile(path); });
}

BatchResult FileOperations::DecryptFiles(const std::vector<std::string>& files) {
    if (services_.PasswordMissing()) return {};
    services_.SetProgressVisible(true);
    return RunBatch(files, [this](const std::string& path) { return DecryptOneFile(path); });
}

BatchResult FileOperations::SecureDeleteBatch() {
    services_.SetProgressVisible(true);
    std::vector<std::string> files;
    if (!chooser_.ChooseFiles("All Files (*.*)|*", 0, files) || files.empty()) return {};
    return SecureDeleteFiles(files);
}

BatchResult FileOperations::SecureDeleteFiles(const std::vector<std::string>& files) {
    if (files.empty()) return {};
    const std::size_t n = files.size();
    std::string question = "Do you realy want to delete " + FileNamePart(files.front());
    if (n >= 2) question += " plus " + std::to_string(n - 1) + " other files";
    if (!chooser_.AskYesNo(question)) {
        services_.LogMessage("secure delete canceled");
        return {};
    }
    services_.SetProgressVisible(true);
    WarnWhereOverwritingFails(files);
    int count = 0;
    struct LogCount {
        IWindowServices& services;
        int& count;
        ~LogCount() { services.LogMessage(std::to_string(count) + " files deleted"); }
    } log_count{services_, count};
    return RunBatch(files, [&](const std::string& path) {
        const FileOutcome outcome = SecureDeleteFile(path);
        if (outcome == FileOutcome::Done) ++count;  // a file that stays is not deleted
        return outcome;
    });
}

}  // namespace nyx
