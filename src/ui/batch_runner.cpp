#include "ui/batch_runner.h"

#include <QApplication>
#include <QProgressBar>
#include <cmath>

#include "os/process_guard.h"
#include "ui/log_view.h"
#include "ui/qt_text.h"
#include "ui/work_state.h"

namespace nyx {

TBatchRunner::TBatchRunner(TLogView& log, TWorkState& work, QProgressBar& bar, QObject* parent)
    : QObject(parent), log_(log), work_(work), bar_(bar) {}

template <typename Operation>
void TBatchRunner::Run(Operation operation) {
    const TWorkState::Scope scope(work_);
    running_ = true;
    stop_after_file_ = false;
    emit Started();
    struct Finished {
        TBatchRunner& runner;
        ~Finished() {
            runner.running_ = false;
            runner.stop_after_file_ = false;
            runner.bar_.setVisible(false);
            emit runner.Finished();
        }
    } finished{*this};
    bar_.setVisible(true);
    operation();
}

void TBatchRunner::Encrypt(const std::vector<std::string>& files, const Secret& password,
                           BatchSettings settings) {
    Run([&] { operations_.EncryptFiles(files, password, settings); });
}

void TBatchRunner::Decrypt(const std::vector<std::string>& files, const Secret& password,
                           BatchSettings settings) {
    Run([&] { operations_.DecryptFiles(files, password, settings); });
}

void TBatchRunner::SecureDelete(const std::vector<std::string>& files) {
    Run([&] { operations_.SecureDeleteFiles(files); });
}

void TBatchRunner::Stop() {
    if (!running_ || stop_after_file_) return;
    stop_after_file_ = true;
    log_.LogMessage(ToUtf8(tr("Stopping: the batch ends when the current file is done.")));
}

void TBatchRunner::ShowProgress(int index, int last_index) {
    if (index == 0) {
        bar_.setVisible(false);
        return;
    }
    const double d = last_index == 0 ? 1.0 : last_index;
    // nearbyint rounds halves to the even neighbour: 1 of 8 gives 12, 3 of 8 gives 38.
    bar_.setValue(static_cast<int>(std::nearbyint(index / d * 100.0)));
    KeepResponsive();
}

void TBatchRunner::Report(const Message& message) {
    log_.Report(message);
}

void TBatchRunner::StartingFile(int index, int last_index) {
    batch_file_ = index;
    batch_last_ = last_index;
}

void TBatchRunner::FinishedFile(int index, int last_index, FileOutcome) {
    ShowProgress(index, last_index);
}

void TBatchRunner::FileProgress(int percent) {
    // The bar moves within a long file too: the files before it plus this file's share.
    const double done = (batch_file_ + percent / 100.0) / (batch_last_ + 1);
    bar_.setVisible(true);
    bar_.setValue(static_cast<int>(std::lround(done * 100.0)));
    KeepResponsive();
}

void TBatchRunner::KeepResponsive() {
    QApplication::processEvents();
}

bool TBatchRunner::StopRequested() {
    // The window's close gives up the file in hand at once; so do SIGTERM, SIGHUP (a logout),
    // SIGINT and SIGQUIT, where the group in hand is then finished or undone.
    return work_.StopRequested() || InterruptSignal() != 0;
}

bool TBatchRunner::StopBeforeNextFile() {
    // Stop lets the file in hand finish.
    return StopRequested() || stop_after_file_;
}

bool TBatchRunner::DecryptDespiteType(const std::string& path, const std::string& type) {
    return ask_about_type && ask_about_type(path, type);
}

}  // namespace nyx
