#pragma once

#include <QString>
#include <QStringList>

#include "base/secret.h"

class QWidget;

namespace nyx {

// Every dialog and message box the window shows goes through this interface, so tests can
// answer them from a script; the program uses Qt's dialogs (QtDialogs).
class IDialogs {
  public:
    enum class Answer { Yes, No, Cancel };

    // A question before something is destroyed or replaced: a short title, the question in the
    // text, and two buttons that say what they do. The safe one is the default, so Enter (or a
    // closed dialog) never destroys anything.
    struct Question {
        QString title;   // "Replace Note?"
        QString text;    // the question itself, and what it means
        QString action;  // "Replace the note"
        QString safe;    // "Keep the note"
    };

    virtual ~IDialogs() = default;
    // filter: "Description|pattern|..."; filter_index counts from 1 and is updated to the one
    // the user ended on. Returns an empty list when cancelled.
    virtual QStringList OpenFiles(QWidget* parent, const QString& filter, int& filter_index,
                                  const QString& folder, bool multiple) = 0;
    // Returns an empty text when cancelled; asks before an existing file is replaced.
    virtual QString SaveFile(QWidget* parent, const QString& filter, const QString& folder,
                             const QString& proposed_name) = 0;
    virtual void Inform(QWidget* parent, const QString& text) = 0;
    // A warning the user must see, not only a log line.
    virtual void Warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // True only when the user chose the action.
    virtual bool Confirm(QWidget* parent, const Question& question) = 0;
    // "Save changes to ...?" with Save (the default), Don't Save and Cancel: Yes, No, Cancel.
    virtual Answer AskYesNoCancel(QWidget* parent, const QString& question) = 0;
    // Shows an error; true when the user chooses to end the program.
    virtual bool ShowError(QWidget* parent, const QString& message) = 0;
    // Asks, masked, for the password once more, repeating a warning about it when there is one;
    // false when cancelled.
    virtual bool RetypePassword(QWidget* parent, const QString& warning, Secret& typed) = 0;
    // Shows a generated passphrase so that it can be written down (not copied), and has the
    // user type it once; true when they did, and it may be used.
    virtual bool ShowPassphrase(QWidget* parent, const Secret& passphrase) = 0;
    // Go to Line: a line number from 1 to last, proposing current; false when cancelled.
    virtual bool AskLineNumber(QWidget* parent, int current, int last, int& chosen) = 0;
};

class QtDialogs final : public IDialogs {
  public:
    QStringList OpenFiles(QWidget* parent, const QString& filter, int& filter_index,
                          const QString& folder, bool multiple) override;
    QString SaveFile(QWidget* parent, const QString& filter, const QString& folder,
                     const QString& proposed_name) override;
    void Inform(QWidget* parent, const QString& text) override;
    void Warn(QWidget* parent, const QString& title, const QString& text) override;
    bool Confirm(QWidget* parent, const Question& question) override;
    Answer AskYesNoCancel(QWidget* parent, const QString& question) override;
    bool ShowError(QWidget* parent, const QString& message) override;
    bool RetypePassword(QWidget* parent, const QString& warning, Secret& typed) override;
    bool ShowPassphrase(QWidget* parent, const Secret& passphrase) override;
    bool AskLineNumber(QWidget* parent, int current, int last, int& chosen) override;
};

// Makes a dialog at least wide enough to show its whole title next to the window manager's
// buttons.
void WidenForTitle(QWidget& dialog);

// "All Files (*.*)|*|..." as Qt's name filters ("All Files (*.*) (*)"); the dialogs hide the
// pattern in parentheses that Qt appends, so each filter reads as its text.
QStringList QtNameFilters(const QString& filter);

}  // namespace nyx
