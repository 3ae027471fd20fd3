#include "os/process_guard.h"

#include <signal.h>
#include <sys/prctl.h>

#include <atomic>

#include "os/pending_file.h"

namespace nyx {
namespace {

std::atomic<void (*)() noexcept> g_extra{nullptr};

void OnInterrupt(int signal_number) {
    RemovePendingFilesNow();
    if (auto* extra = g_extra.load()) extra();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

void MakeProcessNonDumpable() noexcept {
    (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void RemovePartialFilesOnInterrupt(void (*extra)() noexcept) {
    g_extra.store(extra);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    ::sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace nyx
