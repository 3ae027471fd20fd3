/*
 * Readies the process at start and cleans up on interrupts. Opening the standard descriptors fills
 * a table that WasClosedAtStart reads, so the answer is false until that has run. The signal
 * handler gets its extra step through an atomic pointer.
 */
#include "os/process_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "os/pending_file.h"

namespace nyx {
namespace {

std::atomic<void (*)() noexcept> g_extra{nullptr};
bool g_closed_at_start[3] = {false, false, false};

// The signal stays blocked while its handler runs, so the raise is pending until the return, when
// the restored default action ends the process.
void OnInterrupt(int signal_number) {
    RemovePendingFilesNow();
    if (auto* extra = g_extra.load()) extra();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

void OpenClosedStandardDescriptors() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        g_closed_at_start[fd] = true;
        // open() returns the lowest free descriptor, which is this one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) ::_exit(125);  // nothing safe to do without them
    }
}

bool WasClosedAtStart(int fd) noexcept {
    return fd >= 0 && fd <= 2 && g_closed_at_start[fd];
}

void MakeProcessNonDumpable() noexcept {
    (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void RemovePartialFilesOnInterrupt(void (*extra)() noexcept) {
    // Stored before the handlers are installed, so the first signal already finds it.
    g_extra.store(extra);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    ::sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace nyx
