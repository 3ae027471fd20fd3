#include "ui/main_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "fileops/note_file.h"
#include "fileops/option_notes.h"
#include "os/path_helpers.h"
#include "text/utf8.h"
#include "ui/about_form.h"
#include "ui/alt_key_guard.h"
#include "ui/batch_runner.h"
#include "ui/button_pictures.h"
#include "ui/find_bar.h"
#include "ui/log_view.h"
#include "ui/password_edit.h"
#include "ui/password_panel.h"
#include "ui/qt_text.h"
#include "ui/screen_lock_watcher.h"
#include "ui/status_text.h"
#include "ui/window_placement.h"

namespace nyx {
namespace {

// The local files a drag carries, as file-system paths.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        // The path's bytes as the URL carries them: toLocalFile() would lose those of a name
        // that is not UTF-8.
        files.push_back(
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    }
    return files;
}

}  // namespace

TMainForm::TMainForm(IDialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
    setObjectName("TMainForm");
    work_.OnAllEnded([this] { AllWorkEnded(); });
    BuildLayout();
    BuildMenu();
    auto* alt_guard = new AltKeyGuard(this);
    password_->Field().installEventFilter(alt_guard);
    editor_->Editor().installEventFilter(alt_guard);
    // FormCreate: the title names "Untitled".
    UpdateTitle("Untitled");
    connect(&password_->IdleClock(), &TIdleClock::Idle, this, &TMainForm::ForgetWhenIdle);
    // The screen locked: the password goes and the text is locked, as after the idle time.
    auto* screen_lock = new TScreenLockWatcher(this);
    screen_lock->setObjectName("ScreenLockWatcher");
    connect(screen_lock, &TScreenLockWatcher::Locked, this, &TMainForm::ForgetWhenIdle);
    qApp->installEventFilter(this);
    move(635, 287);
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildLayout() {
    BuildStatusBar();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MemoLog_ = new TLogView(*StatusBar1_);
    password_ = new TPasswordPanel(
        dialogs_, [this](const std::string& text) { LogMessage(text); }, central);
    connect(password_, &TPasswordPanel::Returned, this, &TMainForm::pwEditReturned);
    connect(password_, &TPasswordPanel::GenerateClicked, this, &TMainForm::GeneratePassphraseClick);
    connect(password_, &TPasswordPanel::CloseClicked, this, &QWidget::close);
    layout->addWidget(password_);

    editor_ = new TNoteEditor(dialogs_, *password_, *MemoLog_, work_, folders_);
    connect(editor_, &TNoteEditor::TitleChanged, this, &QWidget::setWindowTitle);
    connect(editor_, &TNoteEditor::OpeningChanged, this, [this](bool opening) {
        centralWidget()->setEnabled(!opening);
        menuBar()->setEnabled(!opening);
    });
    AcceptDropsOn(editor_->Editor().viewport());
    statusBar()->addPermanentWidget(&editor_->CursorPosition());
    statusBar()->addPermanentWidget(&editor_->NoteOpening());

    PageControl1_ = new QTabWidget(central);
    PageControl1_->setObjectName("PageControl1");
    PageControl1_->setAccessibleName(tr("Sections"));
    PageControl1_->addTab(editor_, tr("Edit Text"));
    PageControl1_->addTab(BuildEncryptTab(), tr("Encrypt / Decrypt"));
    PageControl1_->addTab(BuildLogTab(), tr("Log"));
    connect(editor_, &TNoteEditor::ShowRequested, this,
            [this] { PageControl1_->setCurrentWidget(editor_); });
    layout->addWidget(PageControl1_);
    setCentralWidget(central);

    runner_ = new TBatchRunner(*MemoLog_, work_, *ProgressBar1_, this);
    runner_->ask_about_type = [this](const std::string& path, const std::string& type) {
        // Keeping the container is the safe answer, and the default.
        return dialogs_.Confirm(
            this, {tr("Decrypt Anyway?"),
                   tr("%1 does not decrypt to a %2 file, so the password is probably wrong.\n\n"
                      "Decrypted anyway, it most likely gives a file of unreadable bytes, and "
                      "the container goes to the trash.")
                       .arg(PathText(FileNamePart(path)), Utf8(type)),
                   tr("Decrypt anyway"), tr("Keep the container")});
    };
    connect(runner_, &TBatchRunner::Started, this, [this] { SetBatchControlsEnabled(false); });
    connect(runner_, &TBatchRunner::Finished, this, [this] { SetBatchControlsEnabled(true); });
    resize(550, 373 + menuBar()->sizeHint().height());
}

// The three batch buttons and the progress bar.
QWidget* TMainForm::BuildEncryptTab() {
    auto* encrypt_tab = new QWidget;
    encrypt_tab->setObjectName("TabSheetEncrypt");
    auto* btnEncrypt = PictureButton(encrypt_tab, "btnEncrypt", tr("Encrypt\nFiles"),
                                     Picture::ClosedLock, tr("Encrypt files"));
    auto* btnDecrypt = PictureButton(encrypt_tab, "btnDecryptFiles", tr("Decrypt\nFiles"),
                                     Picture::OpenLock, tr("Decrypt files"));
    auto* btnShred = PictureButton(encrypt_tab, "btnSecureDelete", tr("Secure\nDelete"),
                                   Picture::Shred, tr("Securely delete files"));
    // A layout, not fixed places, so that a right-to-left language mirrors the row.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    for (auto* b : {btnEncrypt, btnDecrypt, btnShred}) {
        b->setFixedSize(112, 71);
        row->addWidget(b);
        AcceptDropsOn(b);  // files dropped on a button are processed as if chosen
    }
    // Ends a batch once the file in hand is done (Escape does the same); the window stays.
    btnStop_ = new QPushButton(tr("&Stop"), encrypt_tab);
    btnStop_->setObjectName("btnStop");
    btnStop_->setAccessibleName(tr("Stop the batch"));
    btnStop_->setToolTip(tr("Stop after the current file (Escape)"));
    btnStop_->setFixedHeight(71);
    btnStop_->setEnabled(false);
    row->addWidget(btnStop_);
    row->addStretch();
    btnEncrypt_ = btnEncrypt;
    btnDecryptFiles_ = btnDecrypt;
    btnSecureDelete_ = btnShred;
    connect(btnEncrypt, &QPushButton::clicked, this, &TMainForm::btnEncryptClick);
    connect(btnDecrypt, &QPushButton::clicked, this, &TMainForm::btnDecryptFilesClick);
    connect(btnShred, &QPushButton::clicked, this, &TMainForm::btnSecureDeleteClick);
    connect(btnStop_, &QPushButton::clicked, this, [this] { runner_->Stop(); });
    auto* encrypt_layout = new QVBoxLayout(encrypt_tab);
    encrypt_layout->setContentsMargins(0, 0, 0, 0);
    encrypt_layout->addLayout(row);
    encrypt_layout->addWidget(BuildGivenFilesPanel(encrypt_tab));
    encrypt_layout->addStretch();
    ProgressBar1_ = new QProgressBar(encrypt_tab);
    ProgressBar1_->setObjectName("ProgressBar1");
    ProgressBar1_->setAccessibleName(tr("Progress"));
    ProgressBar1_->setRange(0, 100);
    ProgressBar1_->setValue(0);
    ProgressBar1_->setFixedHeight(20);
    encrypt_layout->addWidget(ProgressBar1_);
    return encrypt_tab;
}

// The files given on the command line (by a file manager) that are not a note: listed here
// until the user presses a button for them, or clears the list.
QWidget* TMainForm::BuildGivenFilesPanel(QWidget* parent) {
    given_files_panel_ = new QWidget(parent);
    given_files_panel_->setObjectName("GivenFilesPanel");
    auto* layout = new QGridLayout(given_files_panel_);
    layout->setContentsMargins(8, 0, 8, 0);
    auto* label = new QLabel(
        tr("Files given to Nyxpad L. Encrypt Files, Decrypt Files or Secure Delete works on them:"),
        given_files_panel_);
    label->setWordWrap(true);
    given_files_ = new QListWidget(given_files_panel_);
    given_files_->setObjectName("GivenFiles");
    given_files_->setAccessibleName(tr("Files given to Nyxpad L"));
    label->setBuddy(given_files_);
    auto* clear = new QPushButton(tr("C&lear List"), given_files_panel_);
    clear->setObjectName("btnClearGivenFiles");
    connect(clear, &QPushButton::clicked, this, [this] { SetGivenFiles({}); });
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(given_files_, 1, 0);
    layout->addWidget(clear, 1, 1, Qt::AlignTop);
    given_files_panel_->hide();
    return given_files_panel_;
}

void TMainForm::SetGivenFiles(const std::vector<std::string>& files) {
    given_files_list_ = files;
    given_files_->clear();
    for (const std::string& file : files) given_files_->addItem(PathText(file));
    given_files_panel_->setVisible(!files.empty());
}

void TMainForm::TakeFiles(const std::vector<std::string>& files) {
    std::vector<std::string> others;
    for (const std::string& file : files) {
        if (waiting_note_.isEmpty() && IsContainerName(file)) {
            waiting_note_ = PathText(file);
        } else {
            others.push_back(file);
        }
    }
    SetGivenFiles(others);
    if (!others.empty()) {
        LogMessage(ToUtf8(
            others.size() == 1
                ? tr("Note: 1 file was given: it is listed on the Encrypt / Decrypt tab, where "
                     "Encrypt Files, Decrypt Files or Secure Delete works on it.")
                : tr("Note: %1 files were given: they are listed on the Encrypt / Decrypt tab, "
                     "where Encrypt Files, Decrypt Files or Secure Delete works on them.")
                      .arg(others.size())));
    }
    if (!waiting_note_.isEmpty()) {
        // The note opens when its password has been typed and Enter pressed in the field.
        PageControl1_->setCurrentIndex(0);
        password_->Field().setFocus();
        LogMessage(WithBytes(tr("Note: [%1] waits for its password: type it above and press "
                                "Enter."),
                             FileNamePart(PathBytes(waiting_note_))));
    } else if (!others.empty()) {
        PageControl1_->setCurrentIndex(1);
    }
}

void TMainForm::pwEditReturned() {
    if (editor_->IsLocked()) {
        if (PasswordMissing()) return;
        if (editor_->Unlock(Password())) {
            MemoLog_->SetStatus(tr("The text is shown again."));
        } else {
            dialogs_.Inform(this, tr("This is not the password the text was locked with."));
        }
        return;
    }
    if (waiting_note_.isEmpty() || work_.Running()) return;
    if (PasswordMissing()) return;
    const QString note = waiting_note_;
    waiting_note_.clear();
    MemoLog_->ClearStatus();  // the note no longer waits
    OpenInEditor(note);
}

// The files the buttons work on: the given ones when there are, else the dialog's.
bool TMainForm::TakeGivenFiles(std::vector<std::string>& files) {
    if (given_files_list_.empty()) return false;
    files = given_files_list_;
    SetGivenFiles({});
    return true;
}

QWidget* TMainForm::BuildLogTab() {
    auto* log_tab = new QWidget;
    log_tab->setObjectName("TabSheetLog");
    auto* log_layout = new QVBoxLayout(log_tab);
    log_layout->setContentsMargins(0, 0, 0, 0);
    MemoLog_->setParent(log_tab);
    log_layout->addWidget(MemoLog_);
    return log_tab;
}

void TMainForm::BuildStatusBar() {
    StatusBar1_ = new TStatusText(tr("Last message"), QAccessible::StatusBar);
    StatusBar1_->setObjectName("StatusBar1Text");
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setFixedHeight(21);
    statusBar()->addWidget(StatusBar1_, 1);
}

// The Edit menu: the editor's own commands, word wrap, zoom, Go to Line, Find and Replace.
void TMainForm::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName("mnuEdit");
    QPlainTextEdit& text = editor_->Editor();
    const auto add = [this, edit](const char* name, const QString& caption, QKeySequence keys,
                                  auto handler) {
        QAction* action = edit->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(keys);
        // The editor takes its own keys; the menu's shortcuts serve where it has no focus.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction* undo = add("mnuUndo", tr("&Undo"), QKeySequence::Undo, [&text] { text.undo(); });
    QAction* redo = add("mnuRedo", tr("&Redo"), QKeySequence::Redo, [&text] { text.redo(); });
    edit->addSeparator();
    QAction* cut = add("mnuCut", tr("Cu&t"), QKeySequence::Cut, [&text] { text.cut(); });
    QAction* copy = add("mnuCopy", tr("&Copy"), QKeySequence::Copy, [&text] { text.copy(); });
    add("mnuPaste", tr("&Paste"), QKeySequence::Paste, [&text] { text.paste(); });
    add("mnuSelectAll", tr("Select &All"), QKeySequence::SelectAll, [&text] { text.selectAll(); });
    undo->setEnabled(false);
    redo->setEnabled(false);
    cut->setEnabled(false);
    copy->setEnabled(false);
    connect(&text, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(&text, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);
    connect(&text, &QPlainTextEdit::copyAvailable, cut, &QAction::setEnabled);
    connect(&text, &QPlainTextEdit::copyAvailable, copy, &QAction::setEnabled);
    edit->addSeparator();
    add("mnuFind", tr("&Find"), QKeySequence::Find, [this] {
        PageControl1_->setCurrentIndex(0);
        editor_->FindBar().Open();
    });
    add("mnuReplace", tr("R&eplace"), QKeySequence(QStringLiteral("Ctrl+H")), [this] {
        PageControl1_->setCurrentIndex(0);
        editor_->FindBar().OpenReplace();
    });
    add("mnuGoToLine", tr("&Go to Line"), QKeySequence(QStringLiteral("Ctrl+G")), [this] {
        PageControl1_->setCurrentIndex(0);
        editor_->GoToLineClick();
    });
    edit->addSeparator();
    QAction* wrap = edit->addAction(tr("&Word Wrap"));
    wrap->setObjectName("mnuWordWrap");
    wrap->setCheckable(true);  // off at start, as the editor always was; kept nowhere
    connect(wrap, &QAction::toggled, editor_, &TNoteEditor::SetWordWrap);
    add("mnuZoomIn", tr("Zoom &In"), QKeySequence::ZoomIn, [this] { editor_->ZoomIn(); });
    add("mnuZoomOut", tr("Zoom &Out"), QKeySequence::ZoomOut, [this] { editor_->ZoomOut(); });
    add("mnuZoomReset", tr("Reset &Zoom"), QKeySequence(QStringLiteral("Ctrl+0")),
        [this] { editor_->ZoomReset(); });
}

void TMainForm::BuildMenu() {
    auto add = [this](QMenu* menu, const char* name, const QString& text, auto handler,
                      QKeySequence shortcut = {}) {
        auto* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // Every menu and entry has a mnemonic (the letter after "&"), so Alt+letter opens a menu
    // instead of typing into the password field or the editor.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName("mnuFile");
    add(file, "MenuNew", tr("&New"), &TMainForm::btnNewClick, QKeySequence::New);
    add(file, "MenuOpen", tr("&Open Encrypted Text File"), &TMainForm::btnOpenEditorClick,
        QKeySequence::Open);
    add(file, "MenuSaveFile", tr("&Save"), &TMainForm::btnSaveEditorClick, QKeySequence::Save);
    add(file, "MenuSaveAs", tr("Save &As"), &TMainForm::MenuSaveAsClick, QKeySequence::SaveAs);
    add(file, "MenuCloseFile", tr("&Close File"), &TMainForm::MenuCloseFileClick);
    file->addSeparator()->setObjectName("Separator1");
    MenuEncryptFile_ =
        add(file, "MenuEncryptFile", tr("&Encrypt File"), &TMainForm::btnEncryptClick);
    MenuDecryptFile_ =
        add(file, "MenuDecryptFile", tr("&Decrypt File"), &TMainForm::btnDecryptFilesClick);
    MenuSecureDelete_ =
        add(file, "MenuSecureDelete", tr("Secure De&lete"), &TMainForm::btnSecureDeleteClick,
            QKeySequence(QStringLiteral("Ctrl+Shift+Del")));
    file->addSeparator()->setObjectName("Separator3");
    add(file, "mnuClose", tr("E&xit"), &QWidget::close, QKeySequence(QStringLiteral("Ctrl+Q")));

    BuildEditMenu();

    QMenu* options = menuBar()->addMenu(tr("&Options"));
    options->setObjectName("mnuOptions");
    mnuEncryptFileNames_ = options->addAction(tr("Encrypt File &Names"));
    mnuEncryptFileNames_->setObjectName("mnuEncryptFileNames");
    mnuEncryptFileNames_->setCheckable(true);  // Qt toggles the mark before triggered() fires
    connect(mnuEncryptFileNames_, &QAction::triggered, this, &TMainForm::mnuEncryptFileNamesClick);
    options->addSeparator()->setObjectName("Separator4");
    add(options, "mnuGenerate", tr("&Generate Passphrase"), &TMainForm::GeneratePassphraseClick);
    add(options, "mnuForgetPassword", tr("&Forget Password"), &TMainForm::ForgetPassword);
    // The idle time after which the password is forgotten and the text locked: off at start,
    // chosen for this run only.
    QMenu* idle = options->addMenu(tr("&Lock When Idle"));
    idle->setObjectName("mnuLockWhenIdle");
    auto* idle_choices = new QActionGroup(idle);
    const struct {
        const char* name;
        const char* text;
        int minutes;
    } choices[] = {{"mnuIdleOff", QT_TR_NOOP("&Never"), 0},
                   {"mnuIdle1", QT_TR_NOOP("After &1 Minute"), 1},
                   {"mnuIdle5", QT_TR_NOOP("After &5 Minutes"), 5},
                   {"mnuForgetWhenIdle", QT_TR_NOOP("After 1&0 Minutes"), 10},
                   {"mnuIdle30", QT_TR_NOOP("After &30 Minutes"), 30}};
    for (const auto& choice : choices) {
        QAction* action = idle->addAction(tr(choice.text));
        action->setObjectName(choice.name);
        action->setCheckable(true);
        action->setChecked(choice.minutes == 0);
        idle_choices->addAction(action);
        const int minutes = choice.minutes;
        connect(action, &QAction::toggled, this, [this, minutes](bool on) {
            if (!on) return;
            const int interval =
                idle_test_interval_ms_ > 0 ? idle_test_interval_ms_ : minutes * 60 * 1000;
            password_->IdleClock().SetInterval(minutes == 0 ? 0 : interval);
        });
        if (minutes == 10) mnuForgetWhenIdle_ = action;
    }
    options->addSeparator()->setObjectName("Separator2");
    add(options, "mnuAbout", tr("&About"), &TMainForm::mnuAboutClick);

    // The Find bar: Ctrl+F, F3 and Shift+F3.
    for (const bool backward : {false, true}) {
        auto* shortcut = new QShortcut(QKeySequence(backward ? "Shift+F3" : "F3"), this);
        connect(shortcut, &QShortcut::activated, this, [this, backward] {
            PageControl1_->setCurrentIndex(0);
            if (backward) {
                editor_->FindBar().FindPrevious();
            } else {
                editor_->FindBar().FindNext();
            }
        });
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    // FormShow: the tr("Edit Text") tab, on the first show only; restoring a minimised window keeps
    // the tab the user was on.
    if (!shown_before_) {
        shown_before_ = true;
        PageControl1_->setCurrentIndex(0);
        PlaceOnScreen(*this);
        // A window manager may still move the frame as it settles: it is placed again if so.
        PlaceOnScreenOnceFramed(*this, 15);
    }
    QMainWindow::showEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    event->ignore();  // stays ignored when a question below keeps the window, or throws
    if (work_.Running()) {
        // The batch gives up its current file (nothing partial stays) and ends; the window
        // closes once it has.
        close_after_work_ = true;
        work_.RequestStop();
        LogMessage(
            ToUtf8(tr("Stopping: the window closes when the current file has been given up.")));
        return;
    }
    if (!editor_->MayDiscardText()) return;
    event->accept();
}

// Return and Enter press the button that has the focus, as Space does: outside a dialog Qt's
// buttons take only Space.
bool TMainForm::PressesFocusedButton(QObject* watched, QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || button->window() != this || !button->hasFocus() ||
        !button->isEnabled()) {
        return false;
    }
    button->animateClick();
    return true;
}

void TMainForm::StopWork() {
    if (runner_->Running()) {
        runner_->Stop();
    } else {
        work_.RequestStop();
    }
}

void TMainForm::AllWorkEnded() {
    if (forget_after_work_) {
        forget_after_work_ = false;
        ForgetPassword();
    }
    if (close_after_work_) {
        close_after_work_ = false;
        // The close asked for meanwhile, once the operation's handler has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TMainForm::LogMessage(const std::string& text) {
    MemoLog_->LogMessage(text);
}

void TMainForm::LogNote(const std::string& text) {
    MemoLog_->LogNote(text);
}

void TMainForm::UpdateTitle(const QString& name) {
    editor_->UpdateTitle(name);
}

bool TMainForm::PasswordMissing() {
    return password_->PasswordMissing();
}

void TMainForm::ShowProgress(int index, int last_index) {
    runner_->ShowProgress(index, last_index);
}

Secret TMainForm::Password() const {
    return password_->Password();
}

bool TMainForm::ConfirmPassword() {
    return password_->ConfirmPassword();
}

bool TMainForm::EncryptFileNames() const {
    return mnuEncryptFileNames_->isChecked();
}

const QString& TMainForm::CurrentFileName() const {
    return editor_->CurrentFileName();
}

void TMainForm::btnNewClick() {
    editor_->btnNewClick();
}

void TMainForm::btnOpenEditorClick() {
    editor_->btnOpenEditorClick();
}

void TMainForm::btnSaveEditorClick() {
    editor_->btnSaveEditorClick();
}

void TMainForm::MenuSaveAsClick() {
    editor_->MenuSaveAsClick();
}

void TMainForm::MenuCloseFileClick() {
    editor_->MenuCloseFileClick();
}

void TMainForm::OpenInEditor(const QString& path) {
    editor_->OpenInEditor(path);
}

void TMainForm::SaveToCurrentName() {
    editor_->SaveToCurrentName();
}

void TMainForm::SaveWithDialog() {
    editor_->SaveWithDialog();
}

void TMainForm::ConfirmSaveChanges() {
    editor_->ConfirmSaveChanges();
}

void TMainForm::GeneratePassphraseClick() {
    if (work_.Running()) return;
    password_->Generate();
}

void TMainForm::ForgetWhenIdle() {
    if (work_.Running()) {
        forget_after_work_ = true;  // the batch has its own copy; the field goes after it
        return;
    }
    ForgetPassword();
}

void TMainForm::ForgetPassword() {
    const bool had_text = !editor_->IsLocked() && !editor_->Editor().document()->isEmpty();
    const bool locked = editor_->Lock(password_->Password());
    password_->Forget();
    if (!locked) {
        MemoLog_->SetStatus(
            tr("The password was forgotten; the text stays shown (it has no "
               "password to be locked with)."));
    } else if (had_text || editor_->IsLocked()) {
        MemoLog_->SetStatus(
            tr("The password was forgotten and the text locked: type the password "
               "and press Enter to show it again."));
    } else {
        MemoLog_->SetStatus(tr("The password was forgotten."));
    }
}

std::vector<std::string> TMainForm::ChooseFiles(const QString& filter, int filter_index) {
    folders_.filter_index = filter_index > 0 ? filter_index : folders_.filter_index;
    const QStringList chosen =
        dialogs_.OpenFiles(this, filter, folders_.filter_index, folders_.last_folder, true);
    folders_.Remember(chosen);
    std::vector<std::string> files;
    for (const QString& path : chosen) files.push_back(PathBytes(path));
    return files;
}

void TMainForm::SetBatchControlsEnabled(bool enabled) {
    for (QWidget* button : {btnEncrypt_, btnDecryptFiles_, btnSecureDelete_}) {
        button->setEnabled(enabled);
    }
    MenuEncryptFile_->setEnabled(enabled);
    MenuDecryptFile_->setEnabled(enabled);
    MenuSecureDelete_->setEnabled(enabled);
    mnuEncryptFileNames_->setEnabled(enabled);
    btnStop_->setEnabled(!enabled);
    // The batch works with its own copy of the password: an edit now would only mislead.
    password_->SetReadOnly(!enabled);
}

// One batch at a time: while one runs, its buttons and menu entries are disabled, and these
// handlers (reachable through drops and shortcuts) do nothing.
void TMainForm::btnEncryptClick() {
    if (work_.Running() || PasswordMissing() || !ConfirmPassword()) return;
    std::vector<std::string> files;
    if (!TakeGivenFiles(files)) files = ChooseFiles(tr("All Files (*.*)|*"), 1);
    if (!files.empty()) EncryptChosenFiles(files);
}

void TMainForm::btnDecryptFilesClick() {
    if (work_.Running() || PasswordMissing()) return;
    ProgressBar1_->setVisible(true);
    std::vector<std::string> files;
    // Hidden names carry no ".nyx", so with the option on the dialog opens on all files.
    if (!TakeGivenFiles(files)) {
        files = ChooseFiles(tr("Encrypted Files (*.nyx)|*.nyx|All Files (*.*)|*"),
                            EncryptFileNames() ? 2 : 1);
    }
    if (!files.empty()) DecryptChosenFiles(files);
}

void TMainForm::btnSecureDeleteClick() {
    if (work_.Running()) return;
    ProgressBar1_->setVisible(true);
    std::vector<std::string> files;
    if (!TakeGivenFiles(files)) files = ChooseFiles(tr("All Files (*.*)|*"), 0);
    if (!files.empty()) SecureDeleteChosenFiles(files);
}

void TMainForm::EncryptDroppedFiles(const std::vector<std::string>& files) {
    if (work_.Running() || PasswordMissing() || !ConfirmPassword()) return;
    EncryptChosenFiles(files);
}

void TMainForm::DecryptDroppedFiles(const std::vector<std::string>& files) {
    if (work_.Running() || PasswordMissing()) return;
    DecryptChosenFiles(files);
}

void TMainForm::SecureDeleteDroppedFiles(const std::vector<std::string>& files) {
    if (work_.Running()) return;
    SecureDeleteChosenFiles(files);
}

void TMainForm::EncryptChosenFiles(const std::vector<std::string>& files) {
    const Secret password = Password();
    const BatchSettings settings{.hide_names = EncryptFileNames()};
    runner_->Encrypt(files, password, settings);
}

void TMainForm::DecryptChosenFiles(const std::vector<std::string>& files) {
    const Secret password = Password();
    const BatchSettings settings{.hide_names = EncryptFileNames()};
    runner_->Decrypt(files, password, settings);
}

void TMainForm::SecureDeleteChosenFiles(const std::vector<std::string>& files) {
    const std::size_t n = files.size();
    QString question =
        tr("Do you realy want to delete %1").arg(Utf8(PrintableText(FileNamePart(files.front()))));
    if (n >= 2) question += tr(" plus %1 other files").arg(n - 1);
    // The question's text is the Part's; what the buttons do, and that it cannot be undone,
    // is said beside it. Enter keeps the files.
    if (!dialogs_.Confirm(this, {tr("Delete Permanently?"),
                                 question + tr("\n\nThe files are overwritten and removed. This "
                                               "cannot be undone."),
                                 tr("Delete permanently"), tr("Cancel")})) {
        LogMessage(ToUtf8(tr("secure delete canceled")));
        return;
    }
    runner_->SecureDelete(files);
}

void TMainForm::AcceptDropsOn(QWidget* widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // Escape, wherever the focus is in the program, stops what runs: a batch after the
            // file in hand, a note being opened at once (the text shown before comes back).
            if (work_.Running() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
                StopWork();
                return true;
            }
            if (PressesFocusedButton(watched, static_cast<QKeyEvent*>(event))) return true;
            return QMainWindow::eventFilter(watched, event);
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return HandleDrop(watched, event);
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

// Files dropped on a batch button go to that batch; one .nyx or .txt file dropped on the
// editor opens as Open would. The work starts after the drop has been answered, so the program
// the files came from is not kept waiting.
bool TMainForm::HandleDrop(QObject* target, QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<std::string> files = LocalFiles(drop->mimeData());
    const bool on_editor = target == editor_->Editor().viewport();
    const bool wanted = on_editor ? files.size() == 1 && (ExtensionOf(files[0]) == ".nyx" ||
                                                          ExtensionOf(files[0]) == ".txt")
                                  : !files.empty();
    if (!wanted) {
        if (!on_editor || !drop->mimeData()->hasUrls()) return false;  // text is dragged as usual
        event->ignore();
        return true;  // no file's address pasted into the text
    }
    drop->acceptProposedAction();
    if (event->type() != QEvent::Drop) return true;
    QMetaObject::invokeMethod(
        this,
        [this, target, files = std::move(files)] {
            if (target == btnEncrypt_) EncryptDroppedFiles(files);
            if (target == btnDecryptFiles_) DecryptDroppedFiles(files);
            if (target == btnSecureDelete_) SecureDeleteDroppedFiles(files);
            if (target == editor_->Editor().viewport() && !editor_->RefusedWhileLocked() &&
                editor_->MayDiscardText())
                OpenInEditor(PathText(files[0]));
        },
        Qt::QueuedConnection);
    return true;
}

void TMainForm::mnuEncryptFileNamesClick() {
    EncryptFileNamesToggled(mnuEncryptFileNames_->isChecked(), *MemoLog_);
    password_->SetHiddenNames(mnuEncryptFileNames_->isChecked());  // hidden names ask more
}

void TMainForm::mnuAboutClick() {
    if (about_ == nullptr) return;
    about_->show();
    about_->raise();
    about_->activateWindow();
}

}  // namespace nyx
