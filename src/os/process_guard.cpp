/*
 * Sets up the standard descriptors and the dump flag, and ends the process on interrupting
 * signals, either at once or when ordinary code acts on the recorded signal. Handlers share two
 * atomics with that code: the extra callback and the first signal's number. Installing one mode
 * replaces the other's handlers but keeps the callback.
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

std::atomic<int> g_interrupt_signal{0};

// The raised signal stays blocked while its own handler runs; its default action takes effect when
// this returns.
void OnInterrupt(int signal_number) {
    RemovePendingFilesNow();
    if (auto* extra = g_extra.load()) extra();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void OnInterruptToStop(int signal_number) {
    int none = 0;
    // Only the exchange from 0 succeeds: after SIGINT (2), a SIGTERM leaves 2 stored and ends the
    // process.
    if (g_interrupt_signal.compare_exchange_strong(none, signal_number)) return;
    OnInterrupt(signal_number);  // the second: at once
}

void HandleInterrupts(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    ::sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace

void OpenClosedStandardDescriptors() noexcept {
    // Ascending, so the descriptors below fd are already open.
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
    g_extra.store(extra);
    HandleInterrupts(OnInterrupt);
}

void StopSafelyOnInterrupt() noexcept {
    HandleInterrupts(OnInterruptToStop);
}

int InterruptSignal() noexcept {
    return g_interrupt_signal.load();
}

void EndByInterruptSignal() noexcept {
    const int signal_number = g_interrupt_signal.load();
    RemovePendingFilesNow();
    ::signal(signal_number, SIG_DFL);
    // A blocked signal would stay pending after raise, and _exit would then report an ordinary
    // exit.
    sigset_t just_this;
    ::sigemptyset(&just_this);
    ::sigaddset(&just_this, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    ::raise(signal_number);
    ::_exit(128 + signal_number);  // a signal whose default is to go on
}

}  // namespace nyx
