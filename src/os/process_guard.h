#pragma once

namespace nyx {

// Keeps the process's memory (passwords, keys, plaintext) out of core dumps and away from
// other processes of the same user: the process is made non-dumpable, which also refuses
// ptrace attachment. Called first thing by both programs.
void MakeProcessNonDumpable() noexcept;

// On SIGINT and SIGTERM: removes the partial files still under a name (RemovePendingFilesNow),
// runs extra (which must be async-signal-safe; it may be null), then ends the process by the
// same signal, so the exit status says it was interrupted (130 for Ctrl-C in a shell).
void RemovePartialFilesOnInterrupt(void (*extra)() noexcept);

}  // namespace nyx
