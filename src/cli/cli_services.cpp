/*
 * Serves a batch on a terminal: it logs to standard error, draws a progress bar, supplies the
 * password and file list given to the constructor, and asks for confirmation. The log and the bar
 * share one line, so LogMessage and PasswordMissing erase a bar before they print, and
 * progress_shown_ records whether one is there. ShowProgress covers the batch and ShowFileProgress
 * a single file; both draw through DrawBar and erase the bar once it is full. Quiet drops the bar
 * and ordinary log lines.
 */
#include "cli/cli_services.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/utf8.h"

namespace nyx::cli {

namespace {

// SIGWINCH only marks the width as stale; it is read again before the next bar.
volatile sig_atomic_t g_width_stale = 1;

void OnWindowChange(int) {
    g_width_stale = 1;
}

int TerminalWidth() {
    static int width = 80;
    if (g_width_stale) {
        g_width_stale = 0;
        winsize size{};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) width = size.ws_col;
    }
    return width;
}

bool IsLogLineKeptWhenQuiet(const std::string& text) {
    // rfind from position 0 tests for a prefix, and case counts: "WARNING: x" passes, "Warning: x"
    // does not, while "Error:" may stand anywhere in the text.
    return text.rfind("Error", 0) == 0 || text.rfind("WARNING", 0) == 0 ||
           text.find("Error:") != std::string::npos;
}

}  // namespace

CliServices::CliServices(Secret password, CliSettings settings, std::vector<std::string> files)
    : password_(std::move(password)), settings_(settings), files_(std::move(files)) {
    const char* term = std::getenv("TERM");
    bar_allowed_ =
        ::isatty(STDERR_FILENO) != 0 && !(term != nullptr && std::strcmp(term, "dumb") == 0);
    // The handler belongs to the whole process and is not put back by the destructor; it touches
    // only a file-level flag, so it may outlive the object.
    if (bar_allowed_) {
        struct sigaction action {};
        action.sa_handler = OnWindowChange;
        action.sa_flags = SA_RESTART;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGWINCH, &action, nullptr);
    }
}

CliServices::~CliServices() {
    ClearProgress();
}

void CliServices::ClearProgress() {
    if (!progress_shown_) return;
    std::fputs("\r\033[K", stderr);
    progress_shown_ = false;
}

void CliServices::LogMessage(const std::string& text) {
    if (settings_.quiet && !IsLogLineKeptWhenQuiet(text)) return;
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
    // Written directly, not through LogMessage, so it shows under quiet as well and carries no
    // time.
    std::fputs("nyxpad-cli: Please enter a password\n", stderr);
    return true;
}

void CliServices::DrawBar(int percent, const char* what) {
    if (!bar_allowed_ || settings_.quiet) return;
    // "[###   ] 100% of this file" fitted into one line of the terminal, so it never wraps.
    const int room = TerminalWidth() - 1 - static_cast<int>(std::strlen(what)) - 8;
    const int width = std::clamp(room, 0, 30);
    if (width < 5) what = "";
    const int bar = width < 5 ? std::clamp(TerminalWidth() - 9, 0, 30) : width;
    const int filled = percent * bar / 100;
    std::fprintf(stderr, "\r\033[K[%s%s] %3d%%%s",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(bar - filled), ' ').c_str(), percent, what);
    progress_shown_ = true;
}

void CliServices::ShowProgress(int index, int last_index) {
    if (last_index <= 0) return;
    // Adding 0.5 rounds to the nearest percent: index 2 of 3 is 66.7 and shows as 67.
    DrawBar(static_cast<int>(100.0 * index / last_index + 0.5), "");
    if (index >= last_index) ClearProgress();
}

void CliServices::ShowFileProgress(int percent) {
    DrawBar(percent, " of this file");
    if (percent >= 100) ClearProgress();
}

bool CliServices::ChooseFiles(const std::string&, int, std::vector<std::string>& files) {
    // Filter and index play no part, and repeated calls give the same list; false means it is
    // empty.
    files = files_;
    return !files.empty();
}

bool CliServices::AskYesNo(const std::string& question) {
    if (settings_.assume_yes) return true;
    // /dev/tty reaches the controlling terminal even when standard input is redirected.
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::fputs("nyxpad-cli: No terminal to confirm on; use --yes to delete without asking.\n",
                   stderr);
        return false;
    }
    const std::string prompt = PrintableText(question) + "? [y/N] ";
    (void)!::write(fd, prompt.data(), prompt.size());
    char answer[16] = {};
    const ssize_t n = ::read(fd, answer, sizeof answer - 1);
    ::close(fd);
    // Only the first byte decides: "yes" agrees; an empty line, " y", end of input or a failed
    // read mean no.
    return n > 0 && (answer[0] == 'y' || answer[0] == 'Y');
}

}  // namespace nyx::cli
