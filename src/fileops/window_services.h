#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/secret.h"

namespace nyx {

// What the container and file operations need from whoever drives them: the main window, the
// command line and the tests each implement it. Nothing here touches a widget.
class IWindowServices {
  public:
    virtual ~IWindowServices() = default;

    // A time-stamped log line; LogNote adds a separator line after it.
    virtual void LogMessage(const std::string& text) = 0;
    virtual void LogNote(const std::string& text) = 0;
    // True (after telling the user) when no password has been entered.
    virtual bool PasswordMissing() = 0;
    // Progress after file index of a batch whose last index is last_index.
    virtual void ShowProgress(int index, int last_index) = 0;
    // Progress within one long file, 0..100.
    virtual void ShowFileProgress(int percent) { (void)percent; }
    // The password exactly as typed (UTF-8), blanks included; valid until the next call.
    virtual const Secret& Password() = 0;
    // The state of the "Encrypt File Names" option.
    virtual bool EncryptFileNames() = 0;
    // Called before each file of a batch: index counts from 0 up to last_index.
    virtual void StartingFile(int index, int last_index) {
        (void)index;
        (void)last_index;
    }
    // Shows or hides the batch progress bar.
    virtual void SetProgressVisible(bool visible) { (void)visible; }
    // Lets the event loop run, so the window stays responsive during long work.
    virtual void ProcessEvents() {}
    // True when the batches must destroy nothing: encryption keeps the source and decryption
    // leaves the container in place (nyxpad-cli --keep).
    virtual bool KeepOriginals() { return false; }
    // Asked before a batch encryption destroys originals under the password: false when the
    // user could not confirm it (the window asks for it once more).
    virtual bool ConfirmPassword() { return true; }
    // True once the user asked to stop (the window is being closed): a batch ends before its
    // next file, and a long file being transformed is abandoned, leaving nothing behind.
    virtual bool StopRequested() { return false; }

    // Set while batch encryption or decryption works on one file.
    bool BusyEncrypting = false;
    bool BusyDecrypting = false;
};

// Raised inside a long file when StopRequested(): the file's outcome is "not done", and its
// partial output is discarded like that of any other failure.
class EOperationStopped : public std::runtime_error {
  public:
    EOperationStopped() : std::runtime_error("The operation was stopped.") {}
};

// The rule behind PasswordMissing everywhere: a password of nothing but blanks and control
// characters (bytes of value 32 or less) counts as none.
bool IsBlankPassword(std::string_view password);

}  // namespace nyx
