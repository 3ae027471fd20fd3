#pragma once

namespace nyx {

// Makes sure descriptors 0, 1 and 2 are open, opening /dev/null on any that is closed, so that
// no file the program opens later becomes standard input, output or error (log lines written
// into a user's file). Called first thing by both programs; remembers which were closed.
void OpenClosedStandardDescriptors() noexcept;
// True when descriptor fd (0, 1 or 2) was closed when the program started: it now leads to
// /dev/null, and reading or writing it as "-" would silently do nothing.
bool WasClosedAtStart(int fd) noexcept;

// Keeps the process's memory (passwords, keys, plaintext) out of core dumps and away from
// other processes of the same user: the process is made non-dumpable, which also refuses
// ptrace attachment. Called at the start of both programs.
void MakeProcessNonDumpable() noexcept;

// On SIGINT, SIGTERM, SIGHUP and SIGQUIT: removes the partial files still under a name
// (RemovePendingFilesNow), runs extra (which must be async-signal-safe; it may be null), then ends
// the process by the same signal, so the exit status says it was interrupted (130 for Ctrl-C in a
// shell).
void RemovePartialFilesOnInterrupt(void (*extra)() noexcept);

}  // namespace nyx
