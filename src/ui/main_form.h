#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "base/secret.h"
#include "ui/dialogs.h"
#include "ui/folder_memory.h"
#include "ui/note_editor.h"
#include "ui/work_state.h"

class QAction;
class QKeyEvent;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace nyx {

class TAboutForm;
class TBatchRunner;
class TLogView;
class TPasswordPanel;
class TStatusText;

// The main window. It composes its parts (the password panel, the note editor, the batch
// runner, the log), builds the Encrypt / Decrypt tab, the menus and the status bar, chooses the
// files for the batch operations (from a dialog, a drop or the command line) and decides what
// may run when: one long operation at a time, and a close or a lock asked for meanwhile waits
// for it to end.
class TMainForm final : public QMainWindow {
    Q_OBJECT

  public:
    explicit TMainForm(IDialogs& dialogs, QWidget* parent = nullptr);
    ~TMainForm() override;

    void SetAboutForm(TAboutForm* about) { about_ = about; }
    // Files from the command line: the first note waits for its password (Enter in the field
    // opens it); the rest are listed on the Encrypt / Decrypt tab for its buttons.
    void TakeFiles(const std::vector<std::string>& files);

    // The window's services: a time-stamped log line (LogNote adds a separator line after it),
    // the title, the password check and the progress bar.
    void LogMessage(const std::string& text);
    void LogNote(const std::string& text);
    void UpdateTitle(const QString& name);
    // True (after telling the user) when no password has been entered.
    bool PasswordMissing();
    // Progress after file index of a batch whose last index is last_index.
    void ShowProgress(int index, int last_index);
    // The field's password (UTF-8, exactly as typed); every operation takes its own copy.
    Secret Password() const;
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
    void pwEditReturned();
    // Fills the field with a new passphrase and shows it once.
    void GeneratePassphraseClick();
    // Clears the field and every copy of the password the window holds.
    void ForgetPassword();
    // For tests: the idle time after which the password is forgotten, whatever time is chosen.
    void SetIdleForgetInterval(int milliseconds) { idle_test_interval_ms_ = milliseconds; }

    // Editor routines.
    void OpenInEditor(const QString& path);
    void SaveToCurrentName();
    void SaveWithDialog();
    void ConfirmSaveChanges();
    // Files dropped on a batch button, run as if chosen in that button's dialog.
    void EncryptDroppedFiles(const std::vector<std::string>& files);
    void DecryptDroppedFiles(const std::vector<std::string>& files);
    void SecureDeleteDroppedFiles(const std::vector<std::string>& files);

    const QString& CurrentFileName() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetBatchControlsEnabled(bool enabled);
    // The idle time is over: the password goes, or, during a long operation, once it ends.
    void ForgetWhenIdle();
    // The last long operation ended: a close or a forget asked for meanwhile happens now.
    void AllWorkEnded();
    // Escape or a Stop button: a batch ends after its current file, an opening note at once.
    void StopWork();
    bool PressesFocusedButton(QObject* watched, QKeyEvent* key);
    // The batch dialog's files; an empty list when cancelled.
    std::vector<std::string> ChooseFiles(const QString& filter, int filter_index);
    void EncryptChosenFiles(const std::vector<std::string>& files);
    void DecryptChosenFiles(const std::vector<std::string>& files);
    void SecureDeleteChosenFiles(const std::vector<std::string>& files);
    void AcceptDropsOn(QWidget* widget);
    bool HandleDrop(QObject* target, QEvent* event);
    void BuildLayout();
    QWidget* BuildEncryptTab();
    QWidget* BuildLogTab();
    QWidget* BuildGivenFilesPanel(QWidget* parent);
    void SetGivenFiles(const std::vector<std::string>& files);
    bool TakeGivenFiles(std::vector<std::string>& files);
    void BuildStatusBar();
    void BuildMenu();
    void BuildEditMenu();

    IDialogs& dialogs_;
    TAboutForm* about_ = nullptr;
    TWorkState work_;
    TFolderMemory folders_;
    bool close_after_work_ = false;
    bool forget_after_work_ = false;
    bool shown_before_ = false;
    QString waiting_note_;  // given on the command line, opened once its password is entered
    std::vector<std::string> given_files_list_;
    QWidget* given_files_panel_ = nullptr;
    QListWidget* given_files_ = nullptr;
    int idle_test_interval_ms_ = 0;

    TStatusText* StatusBar1_ = nullptr;
    TLogView* MemoLog_ = nullptr;
    TPasswordPanel* password_ = nullptr;
    TNoteEditor* editor_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    TBatchRunner* runner_ = nullptr;
    QAction* mnuForgetWhenIdle_ = nullptr;
    QPushButton* btnEncrypt_ = nullptr;
    QPushButton* btnDecryptFiles_ = nullptr;
    QPushButton* btnSecureDelete_ = nullptr;
    QPushButton* btnStop_ = nullptr;
    QAction* MenuEncryptFile_ = nullptr;
    QAction* MenuDecryptFile_ = nullptr;
    QAction* MenuSecureDelete_ = nullptr;
    QTabWidget* PageControl1_ = nullptr;
    QAction* mnuEncryptFileNames_ = nullptr;
};

}  // namespace nyx
