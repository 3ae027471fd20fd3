#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <set>
#include <string>

#include "base/secret.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/reporter.h"
#include "os/process_guard.h"
#include "ui/dialogs.h"

class QAction;
class QLabel;
class QListWidget;
class QToolButton;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextDocument;
class QWidget;

namespace nyx {

class TAboutForm;
class TFindBar;
class TPasswordEdit;
class TStrengthMeter;

// Ends an operation without any message (Cancel in "Save changes to %s?").
class EAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The main window: the password field, the editor, the batch buttons, the log. It chooses the
// files for the batch operations, shows what they report, and asks its questions through
// IDialogs.
class TMainForm final : public QMainWindow, public IReporter {
  public:
    explicit TMainForm(IDialogs& dialogs, QWidget* parent = nullptr);
    ~TMainForm() override;

    void SetAboutForm(TAboutForm* about) { about_ = about; }
    // Files from the command line: the first note waits for its password (Enter in the field
    // opens it); the rest are listed on the Encrypt / Decrypt tab for its buttons.
    void TakeFiles(const std::vector<std::string>& files);

    // What the file operations report.
    void Report(const Message& message) override;
    void StartingFile(int index, int last_index) override;
    void FinishedFile(int index, int last_index, FileOutcome) override {
        ShowProgress(index, last_index);
    }
    void FileProgress(int percent) override;
    void KeepResponsive() override { ProcessEvents(); }
    bool StopRequested() override { return stop_requested_ || InterruptSignal() != 0; }
    // Asks whether a container that does not decrypt to its type is decrypted all the same.
    bool DecryptDespiteType(const std::string& path, const std::string& type) override;

    // The window's services: a time-stamped log line (LogNote adds a separator line after it),
    // the title, the password check and the progress bar.
    void LogMessage(const std::string& text);
    void LogNote(const std::string& text);
    void UpdateTitle(const QString& name);
    // True (after telling the user) when no password has been entered.
    bool PasswordMissing();
    // Progress after file index of a batch whose last index is last_index.
    void ShowProgress(int index, int last_index);
    void ProcessEvents();
    // The field's password (UTF-8, exactly as typed); every operation takes its own copy.
    Secret Password() const;
    // Asked before originals are destroyed or a note is written under the password: false when
    // the user could not confirm it.
    bool ConfirmPassword();
    bool EncryptFileNames() const;

    // Event handlers.
    void btnNewClick();
    void btnOpenEditorClick();
    void btnSaveEditorClick();
    void MenuSaveAsClick();
    void MenuCloseFileClick();
    void btnEncryptClick();
    void btnDecryptFilesClick();
    void btnSecureDeleteClick();
    void mnuEncryptFileNamesClick();
    void mnuAboutClick();
    void MemoEditorChange();
    void pwEditChange();
    void pwEditReturned();
    // Fills the field with a new passphrase and shows it once.
    void GeneratePassphraseClick();
    // Clears the field and every copy of the password the window holds.
    void ForgetPassword();
    // For tests: the idle time after which the password is forgotten, when that is switched on.
    void SetIdleForgetInterval(int milliseconds) { idle_interval_ms_ = milliseconds; }

    // Editor routines.
    void OpenInEditor(const QString& path);
    void SaveToCurrentName();
    void SaveWithDialog();
    void ConfirmSaveChanges();
    // Files dropped on a batch button, run as if chosen in that button's dialog.
    void EncryptDroppedFiles(const std::vector<std::string>& files);
    void DecryptDroppedFiles(const std::vector<std::string>& files);
    void SecureDeleteDroppedFiles(const std::vector<std::string>& files);

    const QString& CurrentFileName() const { return current_file_name_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs one batch operation with the password as it is now; the field and the batch entries
    // stay locked until it ends, and a close asked for meanwhile stops the batch and then closes.
    template <typename Operation>
    void RunOperation(Operation operation);
    void SetBatchControlsEnabled(bool enabled);
    // The folder of the files chosen last: every file dialog of this run starts there.
    void RememberFolder(const QStringList& chosen);
    void UpdateStrength();
    // The idle time is over: the password goes, or, during a batch, once the batch ends.
    void ForgetWhenIdle();
    // The batch dialog's files; an empty list when cancelled.
    std::vector<std::string> ChooseFiles(const QString& filter, int filter_index);
    void EncryptChosenFiles(const std::vector<std::string>& files);
    void DecryptChosenFiles(const std::vector<std::string>& files);
    void SecureDeleteChosenFiles(const std::vector<std::string>& files);
    // Asks before Save replaces a file whose text did not decrypt cleanly; false: do not save.
    bool MaySaveOver(const QString& path);
    // The editor's text is kept, saved or given up as the user answers; false: keep it and
    // stop (Cancel, or a save that did not happen).
    bool MayDiscardText();
    void ClearEditor();
    void AcceptDropsOn(QWidget* widget);
    bool HandleDrop(QObject* target, QEvent* event);
    void PlaceOnScreen();
    void PlaceOnScreenOnceFramed(int tries);
    void BuildLayout();
    QWidget* BuildPasswordPanel(QWidget* parent);
    QWidget* BuildEditTab();
    QWidget* BuildEncryptTab();
    QWidget* BuildLogTab();
    QWidget* BuildGivenFilesPanel(QWidget* parent);
    void SetGivenFiles(const std::vector<std::string>& files);
    bool TakeGivenFiles(std::vector<std::string>& files);
    void BuildStatusBar();
    void BuildMenu();
    void SetEditorText(const QString& text);
    OpenedNote ReadNoteIntoEditor(const std::string& path, const Secret& password);
    // Encrypts the editor text into ContainerBuffer and saves it; false for an empty text.
    bool SaveEditorText(const QString& path);

    IDialogs& dialogs_;
    TAboutForm* about_ = nullptr;
    FileOperations file_operations_{*this};
    QString current_file_name_;
    int open_filter_index_ = 1;
    QString last_folder_;
    QString waiting_note_;  // given on the command line, opened once its password is entered
    std::vector<std::string> given_files_list_;
    QWidget* given_files_panel_ = nullptr;
    QListWidget* given_files_ = nullptr;
    // The field's password was typed twice, or opened or saved a note, since it last changed.
    bool password_confirmed_ = false;
    bool lock_warning_given_ = false;  // said once that the password may reach the swap
    // The note opened last decrypted to text that is not valid (a wrong password, likely).
    QString suspect_text_file_;
    // Notes saved in this run: saved again, they are replaced in place.
    std::set<std::string> written_this_run_;
    int operations_running_ = 0;
    bool stop_requested_ = false;
    bool shown_before_ = false;
    int batch_file_ = 0, batch_last_ = 0;

    TPasswordEdit* pwEdit_ = nullptr;
    TStrengthMeter* strength_meter_ = nullptr;
    QAction* mnuForgetWhenIdle_ = nullptr;
    QTimer idle_timer_;
    int idle_interval_ms_ = 10 * 60 * 1000;
    bool forget_after_batch_ = false;
    QPlainTextEdit* MemoEditor_ = nullptr;
    QPlainTextEdit* MemoLog_ = nullptr;
    TFindBar* find_bar_ = nullptr;
    QPushButton* btnEncrypt_ = nullptr;
    QPushButton* btnDecryptFiles_ = nullptr;
    QPushButton* btnSecureDelete_ = nullptr;
    QAction* MenuEncryptFile_ = nullptr;
    QAction* MenuDecryptFile_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    QTabWidget* PageControl1_ = nullptr;
    QLabel* StatusBar1_ = nullptr;
    QProgressBar* note_progress_ = nullptr;  // in the status bar while a note opens
    QAction* mnuEncryptFileNames_ = nullptr;
};

}  // namespace nyx
