#include "cli/cli_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "base/utf8.h"

namespace nyx::cli {

CliServices::CliServices(Secret password, bool hide_names, std::vector<std::string> files,
                         bool assume_yes)
    : password_(std::move(password)),
      hide_names_(hide_names),
      files_(std::move(files)),
      assume_yes_(assume_yes),
      stderr_is_terminal_(::isatty(STDERR_FILENO) != 0) {}

CliServices::~CliServices() {
    ClearProgress();
}

void CliServices::ClearProgress() {
    if (!progress_shown_) return;
    std::fputs("\r\033[K", stderr);
    progress_shown_ = false;
}

void CliServices::LogMessage(const std::string& text) {
    ClearProgress();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    // File names may hold line breaks or escape sequences: shown escaped, never raw.
    std::fprintf(stderr, "%s - %s\n", stamp, PrintableText(text).c_str());
}

void CliServices::LogNote(const std::string& text) {
    LogMessage(text);
}

bool CliServices::PasswordMissing() {
    if (!IsBlankPassword(password_.view())) return false;
    ClearProgress();
    std::fputs("Please enter a password\n", stderr);
    return true;
}

void CliServices::DrawBar(int percent, const char* what) {
    if (!stderr_is_terminal_) return;
    const int filled = percent * 30 / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%%s",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(30 - filled), ' ').c_str(), percent, what);
    progress_shown_ = true;
}

void CliServices::ShowProgress(int index, int last_index) {
    if (last_index <= 0) return;
    DrawBar(static_cast<int>(100.0 * index / last_index + 0.5), "");
    if (index >= last_index) ClearProgress();
}

void CliServices::ShowFileProgress(int percent) {
    DrawBar(percent, " of this file");
    if (percent >= 100) ClearProgress();
}

bool CliServices::ChooseFiles(const std::string&, int, std::vector<std::string>& files) {
    files = files_;
    return !files.empty();
}

bool CliServices::AskYesNo(const std::string& question) {
    if (assume_yes_) return true;
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::fputs("No terminal to confirm on; use --yes to delete without asking.\n", stderr);
        return false;
    }
    const std::string prompt = PrintableText(question) + "? [y/N] ";
    (void)!::write(fd, prompt.data(), prompt.size());
    char answer[16] = {};
    const ssize_t n = ::read(fd, answer, sizeof answer - 1);
    ::close(fd);
    return n > 0 && (answer[0] == 'y' || answer[0] == 'Y');
}

}  // namespace nyx::cli
