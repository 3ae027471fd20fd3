#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>

#include "base/secret.h"
#include "fileops/note_file.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace nyx {

class IDialogs;
class TFindBar;
class TLogView;
class TPasswordPanel;
class TWorkState;
struct TFolderMemory;

// Ends an operation without any message (Cancel in "Save changes to %s?").
class EAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The "Edit Text" tab (TabSheetEdit): New, Open and Save above the text (MemoEditor), the Find
// bar below it, and the editor's routines: opening and saving notes and .txt files, the
// question about unsaved changes, and the title that names the current file.
class TNoteEditor final : public QWidget {
    Q_OBJECT

  public:
    TNoteEditor(IDialogs& dialogs, TPasswordPanel& password, TLogView& log, TWorkState& work,
                TFolderMemory& folders, QWidget* parent = nullptr);
    ~TNoteEditor() override;

    QPlainTextEdit& Editor() { return *MemoEditor_; }
    TFindBar& FindBar() { return *find_bar_; }
    // In the status bar while a note opens: its progress and a Cancel button.
    QWidget& NoteOpening() { return *note_opening_; }
    const QString& CurrentFileName() const { return current_file_name_; }
    // "Line 3, Column 14", in the status bar.
    QLabel& CursorPosition() { return *cursor_position_; }

    // What the Edit menu does; none of it is kept beyond the run.
    void SetWordWrap(bool wrap);
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    int Zoom() const { return zoom_; }
    void GoToLineClick();

    // The title for name (Untitled, or a path) and the modified flag; an empty name keeps the
    // current one.
    void UpdateTitle(const QString& name);

    // Event handlers.
    void btnNewClick();
    void btnOpenEditorClick();
    void btnSaveEditorClick();
    void MenuSaveAsClick();
    void MenuCloseFileClick();
    void MemoEditorChange();

    void OpenInEditor(const QString& path);
    void SaveToCurrentName();
    void SaveWithDialog();
    void ConfirmSaveChanges();
    // The editor's text is kept, saved or given up as the user answers; false: keep it and
    // stop (Cancel, or a save that did not happen).
    bool MayDiscardText();

    // Takes the text off the screen and out of the editor: it is kept encrypted under password
    // (with whether it had unsaved changes) until Unlock is given the same password. Nothing to
    // lock, or already locked: true. False, keeping the text shown, without a password.
    bool Lock(const Secret& password);
    // Shows the locked text again; false (the text stays locked) for another password.
    bool Unlock(const Secret& password);
    bool IsLocked() const { return locked_ != nullptr; }
    // Notes larger than this are opened only when the user says so.
    static constexpr std::int64_t kLargeNoteBytes = std::int64_t{512} << 20;

    // Says that the text is locked, when it is: the commands that would replace it then wait.
    bool RefusedWhileLocked();

  signals:
    // The window's title, with the file's name escaped.
    void TitleChanged(const QString& title);
    // A note is being read: the window takes no other command until it is done.
    void OpeningChanged(bool opening);
    // The tab should be shown (a note is opened).
    void ShowRequested();
    void LockChanged(bool locked);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowCursorPosition();
    struct LockedText;
    void ShowLocked(bool locked);
    void SetEditorText(const QString& text);
    void ClearEditor();
    // Asks before Save replaces a file whose text did not decrypt cleanly; false: do not save.
    bool MaySaveOver(const QString& path);
    // Asks before a note larger than kLargeNoteBytes is read; false: do not open it.
    bool MayOpenLarge(const QString& path);
    OpenedNote ReadNoteIntoEditor(const std::string& path, const Secret& password);
    // Encrypts the editor text and saves it; false for an empty text.
    bool SaveEditorText(const QString& path);

    IDialogs& dialogs_;
    TPasswordPanel& password_;
    TLogView& log_;
    TWorkState& work_;
    TFolderMemory& folders_;
    QString current_file_name_;
    // The note opened last decrypted to text that is not valid (a wrong password, likely).
    QString suspect_text_file_;
    // Notes saved in this run: saved again, they are replaced in place.
    std::set<std::string> written_this_run_;
    QPlainTextEdit* MemoEditor_ = nullptr;
    TFindBar* find_bar_ = nullptr;
    std::unique_ptr<LockedText> locked_;
    QWidget* panel2_ = nullptr;
    QWidget* locked_notice_ = nullptr;
    QWidget* note_opening_ = nullptr;
    QLabel* cursor_position_ = nullptr;
    int zoom_ = 0;  // steps above (or below) the usual size
    QProgressBar* note_progress_ = nullptr;
};

}  // namespace nyx
