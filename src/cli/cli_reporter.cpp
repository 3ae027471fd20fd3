/*
 * Writes log lines and a one-line progress bar to standard error, which share the same terminal
 * row. A shown message therefore clears the bar first, and the next progress call draws it again.
 * Per-file progress starts with a call that sets the size and resets the clock; later percentages
 * are turned into a rate and a time left. Quiet mode drops the bar along with the lesser messages.
 */
#include "cli/cli_reporter.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/process_guard.h"
#include "text/utf8.h"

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
        // Cleared before the size is read, so a resize arriving in between marks it stale again
        // and the next call rereads it. If the query fails or gives zero columns, the last width
        // stays, 80 at first.
        g_width_stale = 0;
        winsize size{};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) width = size.ws_col;
    }
    return width;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    return stamp;
}

}  // namespace

CliReporter::CliReporter(bool quiet) : quiet_(quiet) {
    const char* term = std::getenv("TERM");
    bar_allowed_ =
        ::isatty(STDERR_FILENO) != 0 && !(term != nullptr && std::strcmp(term, "dumb") == 0);
    if (bar_allowed_) {
        struct sigaction action {};
        action.sa_handler = OnWindowChange;
        // SA_RESTART lets restartable system calls interrupted by a resize carry on instead of
        // failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGWINCH, &action, nullptr);
    }
}

CliReporter::~CliReporter() {
    ClearProgress();
}

bool CliReporter::StopRequested() {
    return InterruptSignal() != 0;
}

void CliReporter::Flush() {
    ClearProgress();
    std::fflush(stdout);
    std::fflush(stderr);
}

bool CliReporter::Shows(Severity severity) const {
    return !quiet_ || severity == Severity::kError || severity == Severity::kWarning;
}

void CliReporter::ClearProgress() {
    // Without a drawn bar nothing is written, so the escape sequence stays out of redirected
    // output.
    if (!progress_shown_) return;
    std::fputs("\r\033[K", stderr);
    progress_shown_ = false;
}

void CliReporter::Report(const Message& message) {
    if (!Shows(message.severity)) return;
    ClearProgress();
    const std::string stamp = TimeStamp();
    // File names may hold line breaks or escape sequences: shown escaped, never raw.
    for (const std::string& line : message.lines) {
        std::fprintf(stderr, "%s - %s\n", stamp.c_str(), PrintableText(line).c_str());
    }
}

void CliReporter::DrawBar(int percent, const char* what) {
    if (!bar_allowed_ || quiet_) return;
    // "[###   ] 100% of this file" fitted into one line of the terminal, so it never wraps.
    const int room = TerminalWidth() - 1 - static_cast<int>(std::strlen(what)) - 8;
    const int width = std::clamp(room, 0, 30);
    if (width < 5) what = "";
    // Too little room for five cells drops the text and sizes the bar alone. At 24 columns, " of
    // this file" leaves 24 - 1 - 13 - 8 = 2, so the bar gets 24 - 9 = 15 cells.
    const int bar = width < 5 ? std::clamp(TerminalWidth() - 9, 0, 30) : width;
    // Integer division rounds down, so the bar is full only at 100: 99 * 30 / 100 gives 29 cells.
    const int filled = percent * bar / 100;
    std::fprintf(stderr, "\r\033[K[%s%s] %3d%%%s",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(bar - filled), ' ').c_str(), percent, what);
    progress_shown_ = true;
}

void CliReporter::FinishedFile(int index, int last_index, FileOutcome outcome) {
    // Recorded before the early return, so a batch with last_index 0, which draws no batch bar,
    // still counts.
    if (outcome == FileOutcome::AlreadyDone) already_done_.push_back(index);
    if (last_index <= 0) return;
    DrawBar(static_cast<int>(100.0 * index / last_index + 0.5), "");
    if (index >= last_index) ClearProgress();
}

void CliReporter::StartingFile(int index, int last_index) {
    (void)last_index;
    file_size_ = 0;
    file_started_ = false;
    // With no list, an index outside it or a failed stat, the size stays 0 and FileProgress leaves
    // out the MB/s figure.
    if (files_ != nullptr && index >= 0 && static_cast<std::size_t>(index) < files_->size()) {
        struct stat info {};
        if (::stat((*files_)[static_cast<std::size_t>(index)].c_str(), &info) == 0)
            file_size_ = info.st_size;
    }
}

void CliReporter::BeginFile(std::int64_t size) {
    file_size_ = size;
    file_started_ = false;
}

void CliReporter::FileProgress(int percent) {
    const auto now = std::chrono::steady_clock::now();
    if (!file_started_) {
        file_started_ = true;
        file_start_ = now;
        // The first percentage is the baseline, so progress made before the clock started does not
        // inflate the rate.
        file_start_percent_ = percent;
    }
    // The rate, and the time left at that rate, once a little of the file has gone by.
    const double seconds = std::chrono::duration<double>(now - file_start_).count();
    const int gone = percent - file_start_percent_;
    std::string what = " of this file";
    // From 10 to 30 percent in 2 s is 10 percent a second, so 7 s are left; for 500,000,000 bytes
    // that is 50 MB/s. Requiring gone > 0 also keeps the division for the time left away from
    // zero.
    if (seconds >= 0.5 && gone > 0 && percent < 100) {
        const double per_second = gone / seconds;  // percent a second
        const double left = (100 - percent) / per_second;
        char text[64];
        if (file_size_ > 0) {
            const double mb_per_second = per_second / 100.0 * static_cast<double>(file_size_) / 1e6;
            std::snprintf(text, sizeof text, ", %.0f MB/s, %.0f s left", mb_per_second, left);
        } else {
            std::snprintf(text, sizeof text, ", %.0f s left", left);
        }
        what += text;
    }
    DrawBar(percent, what.c_str());
    if (percent >= 100) ClearProgress();
}

bool CliReporter::DecryptDespiteType(const std::string&, const std::string&) {
    if (!force_) ++type_refusals_;
    return force_;
}

}  // namespace nyx::cli
