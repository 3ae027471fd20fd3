#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "base/secret.h"
#include "fileops/file_operations.h"
#include "fileops/reporter.h"

class QProgressBar;

namespace nyx {

class TLogView;
class TWorkState;

// Runs the batch operations (encrypt, decrypt, secure delete) one at a time: it owns the file
// operations, shows what they report in the log, moves the progress bar, and stops a batch when
// asked: Stop() after the file in hand, the window's close at once (the file in hand is given
// up whole). Either way the log names the files that were not processed.
class TBatchRunner final : public QObject, public IReporter {
    Q_OBJECT

  public:
    TBatchRunner(TLogView& log, TWorkState& work, QProgressBar& bar, QObject* parent = nullptr);

    FileOperations& Operations() { return operations_; }
    void Encrypt(const std::vector<std::string>& files, const Secret& password,
                 BatchSettings settings);
    void Decrypt(const std::vector<std::string>& files, const Secret& password,
                 BatchSettings settings);
    void SecureDelete(const std::vector<std::string>& files);

    bool Running() const { return running_; }
    // The batch ends once the file in hand is done.
    void Stop();
    bool Stopping() const { return stop_after_file_; }
    // Progress after file index of a batch whose last index is last_index.
    void ShowProgress(int index, int last_index);

    void Report(const Message& message) override;
    void StartingFile(int index, int last_index) override;
    void FinishedFile(int index, int last_index, FileOutcome) override;
    void FileProgress(int percent) override;
    void KeepResponsive() override;
    bool StopRequested() override;
    bool StopBeforeNextFile() override;
    // Asks (through ask_about_type) whether a container that does not decrypt to its type is
    // decrypted all the same; no, when nothing asks.
    bool DecryptDespiteType(const std::string& path, const std::string& type) override;
    std::function<bool(const std::string& path, const std::string& type)> ask_about_type;

  signals:
    void Started();
    void Finished();

  private:
    template <typename Operation>
    void Run(Operation operation);

    TLogView& log_;
    TWorkState& work_;
    QProgressBar& bar_;
    FileOperations operations_{*this};
    bool running_ = false;
    bool stop_after_file_ = false;
    int batch_file_ = 0, batch_last_ = 0;
};

}  // namespace nyx
