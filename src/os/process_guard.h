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

// For the length of a batch: the first of those signals only asks the batch to stop where no
// file is in two places (InterruptSignal then names it), and a second ends the process at once
// as above, still leaving no partial file under a name.
void StopSafelyOnInterrupt() noexcept;
// The signal that asked for a stop; 0 while none came.
int InterruptSignal() noexcept;
// Ends the process by the signal that asked for the stop, so that the exit status says so
// (130 for SIGINT, 143 for SIGTERM, ...).
[[noreturn]] void EndByInterruptSignal() noexcept;

}  // namespace nyx
