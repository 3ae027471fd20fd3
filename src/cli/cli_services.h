#pragma once

#include <string>
#include <vector>

#include "fileops/file_chooser.h"
#include "fileops/window_services.h"

namespace nyx::cli {

// The window services on a terminal: time-stamped log lines on standard error, a progress bar
// there when it is a terminal, the password given at start, the question asked on /dev/tty.
class CliServices final : public IWindowServices, public IFileChooser {
  public:
    CliServices(Secret password, bool hide_names, std::vector<std::string> files, bool assume_yes);
    ~CliServices() override;

    void LogMessage(const std::string& text) override;
    void LogNote(const std::string& text) override;
    bool PasswordMissing() override;
    void ShowProgress(int index, int last_index) override;
    void ShowFileProgress(int percent) override;
    const Secret& Password() override { return password_; }
    bool EncryptFileNames() override { return hide_names_; }

    bool ChooseFiles(const std::string& filter, int filter_index,
                     std::vector<std::string>& files) override;
    bool AskYesNo(const std::string& question) override;

  private:
    void DrawBar(int percent, const char* what);
    void ClearProgress();

    Secret password_;
    bool hide_names_;
    std::vector<std::string> files_;
    bool assume_yes_;
    bool progress_shown_ = false;
    bool stderr_is_terminal_;
};

}  // namespace nyx::cli
