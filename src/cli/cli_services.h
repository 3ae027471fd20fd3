#pragma once

#include <string>
#include <vector>

#include "fileops/file_chooser.h"
#include "fileops/window_services.h"

namespace nyx::cli {

struct CliSettings {
    bool hide_names = false;
    bool assume_yes = false;
    bool quiet = false;  // only errors and warnings
    bool keep = false;   // destroy nothing: sources and containers stay
};

// The window services on a terminal: time-stamped log lines on standard error, a progress bar
// there when it is a terminal (fitted to its width, none when TERM is "dumb"), the password
// given at start, the question asked on /dev/tty.
class CliServices final : public IWindowServices, public IFileChooser {
  public:
    CliServices(Secret password, CliSettings settings, std::vector<std::string> files = {});
    ~CliServices() override;

    void LogMessage(const std::string& text) override;
    void LogNote(const std::string& text) override;
    bool PasswordMissing() override;
    void ShowProgress(int index, int last_index) override;
    void ShowFileProgress(int percent) override;
    const Secret& Password() override { return password_; }
    bool EncryptFileNames() override { return settings_.hide_names; }
    bool KeepOriginals() override { return settings_.keep; }

    bool ChooseFiles(const std::string& filter, int filter_index,
                     std::vector<std::string>& files) override;
    bool AskYesNo(const std::string& question) override;

  private:
    void DrawBar(int percent, const char* what);
    void ClearProgress();

    Secret password_;
    CliSettings settings_;
    std::vector<std::string> files_;
    bool progress_shown_ = false;
    bool bar_allowed_;
};

}  // namespace nyx::cli
