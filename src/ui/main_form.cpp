#include "ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "base/secure_wipe.h"
#include "base/version.h"
#include "fileops/note_file.h"
#include "fileops/option_notes.h"
#include "os/path_helpers.h"
#include "password/passphrase.h"
#include "password/password_rules.h"
#include "password/password_strength.h"
#include "text/utf8.h"
#include "ui/about_form.h"
#include "ui/alt_key_guard.h"
#include "ui/button_pictures.h"
#include "ui/find_bar.h"
#include "ui/password_edit.h"
#include "ui/qt_text.h"
#include "ui/strength_meter.h"
#include "ui/window_placement.h"

namespace nyx {
namespace {

QPushButton* PictureButton(QWidget* parent, const char* name, const QString& text, Picture picture,
                           const QString& accessible) {
    auto* button = new QPushButton(ButtonIcon(picture, parent->palette()), text, parent);
    button->setObjectName(name);
    button->setIconSize(ButtonPictureSize(picture));
    button->setAccessibleName(accessible);
    return button;
}

// The local files a drag carries, as file-system paths.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        files.push_back(PathBytes(url.toLocalFile()));
    }
    return files;
}

}  // namespace

TMainForm::TMainForm(IDialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
    setObjectName("TMainForm");
    BuildLayout();
    BuildMenu();
    auto* alt_guard = new AltKeyGuard(this);
    pwEdit_->installEventFilter(alt_guard);
    MemoEditor_->installEventFilter(alt_guard);
    // FormCreate: the title names "Untitled".
    UpdateTitle("Untitled");
    idle_timer_.setSingleShot(true);
    connect(&idle_timer_, &QTimer::timeout, this, &TMainForm::ForgetWhenIdle);
    qApp->installEventFilter(this);
    move(635, 287);
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildLayout() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildPasswordPanel(central));

    PageControl1_ = new QTabWidget(central);
    PageControl1_->setObjectName("PageControl1");
    PageControl1_->addTab(BuildEditTab(), "Edit Text");
    PageControl1_->addTab(BuildEncryptTab(), "Encrypt / Decrypt");
    PageControl1_->addTab(BuildLogTab(), "Log");
    layout->addWidget(PageControl1_);
    setCentralWidget(central);

    BuildStatusBar();
    resize(550, 373 + menuBar()->sizeHint().height());
}

// The password field with its label, the show-password toggle, Generate and the strength meter
// under it; the Close button on the right.
QWidget* TMainForm::BuildPasswordPanel(QWidget* parent) {
    auto* panel1 = new QWidget(parent);
    panel1->setObjectName("Panel1");
    panel1->setFixedHeight(50);
    auto* grid = new QGridLayout(panel1);
    grid->setContentsMargins(8, 1, 1, 1);
    grid->setVerticalSpacing(0);
    pwEdit_ = new TPasswordEdit(panel1);
    pwEdit_->setObjectName("pwEdit");
    pwEdit_->setToolTip("Password");
    pwEdit_->setAccessibleName("Password");
    pwEdit_->SetPlaceholderText("password or passphrase");
    pwEdit_->setMinimumWidth(140);  // room for the window on a small screen at a large scale
    pwEdit_->setMaximumWidth(320);
    connect(pwEdit_, &TPasswordEdit::Changed, this, &TMainForm::pwEditChange);
    connect(pwEdit_, &TPasswordEdit::Returned, this, &TMainForm::pwEditReturned);
    auto* label = new QLabel("&Password:", panel1);
    label->setObjectName("lblPassword");
    label->setBuddy(pwEdit_);
    // A typo in the password cannot be detected later, so the user may look at it; the two
    // states have pictures of their own.
    auto* reveal = new QToolButton(panel1);
    reveal->setObjectName("btnShowPassword");
    reveal->setCheckable(true);
    reveal->setAutoRaise(true);
    reveal->setFocusPolicy(Qt::TabFocus);
    const auto show_state = [this, reveal](bool shown) {
        pwEdit_->SetShown(shown);
        reveal->setIcon(ButtonIcon(shown ? Picture::EyeCrossed : Picture::Eye, palette()));
        const QString what = shown ? "Hide password" : "Show password";
        reveal->setToolTip(what);
        reveal->setAccessibleName(what);
    };
    show_state(false);
    connect(reveal, &QToolButton::toggled, this, show_state);
    auto* generate = new QToolButton(panel1);
    generate->setObjectName("btnGenerate");
    generate->setText("&Generate");
    generate->setToolTip("Fill in a new random passphrase of six words");
    generate->setAccessibleName("Generate a passphrase");
    connect(generate, &QToolButton::clicked, this, &TMainForm::GeneratePassphraseClick);
    strength_meter_ = new TStrengthMeter(panel1);
    auto* btnExit = PictureButton(panel1, "btnExit", "Close", Picture::Cross, "Close");
    btnExit->setFixedSize(99, 48);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    grid->addWidget(label, 0, 0);
    grid->addWidget(pwEdit_, 0, 1);
    grid->addWidget(reveal, 0, 2);
    grid->addWidget(generate, 0, 3);
    grid->addWidget(strength_meter_, 1, 1, 1, 4);
    grid->setColumnStretch(4, 1);
    grid->addWidget(btnExit, 0, 5, 2, 1);
    setTabOrder(pwEdit_, reveal);
    setTabOrder(reveal, generate);
    setTabOrder(generate, btnExit);
    return panel1;
}

// New, Open and Save above the editor.
QWidget* TMainForm::BuildEditTab() {
    auto* edit_tab = new QWidget;
    edit_tab->setObjectName("TabSheetEdit");
    auto* edit_layout = new QVBoxLayout(edit_tab);
    edit_layout->setContentsMargins(0, 0, 0, 0);
    auto* panel2 = new QWidget(edit_tab);
    panel2->setObjectName("Panel2");
    panel2->setFixedHeight(40);
    auto* buttons = new QHBoxLayout(panel2);
    buttons->setContentsMargins(1, 1, 1, 1);
    auto* btnNew = PictureButton(panel2, "btnNew", "New", Picture::NewPage, "New text");
    auto* btnOpen = PictureButton(panel2, "btnOpenEditor", "Open", Picture::OpenArrow,
                                  "Open encrypted text file");
    auto* btnSave = PictureButton(panel2, "btnSaveEditor", "Save", Picture::Floppy, "Save");
    for (auto* b : {btnNew, btnOpen, btnSave}) {
        b->setFixedSize(95, 38);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    connect(btnNew, &QPushButton::clicked, this, &TMainForm::btnNewClick);
    connect(btnOpen, &QPushButton::clicked, this, &TMainForm::btnOpenEditorClick);
    connect(btnSave, &QPushButton::clicked, this, &TMainForm::btnSaveEditorClick);
    MemoEditor_ = new QPlainTextEdit(edit_tab);
    MemoEditor_->setObjectName("MemoEditor");
    MemoEditor_->setAccessibleName("Text editor");
    // Long lines stay whole; the scroll bars reach what lies beyond the edges.
    MemoEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoEditor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoEditor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(MemoEditor_, &QPlainTextEdit::textChanged, this, &TMainForm::MemoEditorChange);
    AcceptDropsOn(MemoEditor_->viewport());
    find_bar_ = new TFindBar(*MemoEditor_, edit_tab);
    auto* escape =
        new QShortcut(Qt::Key_Escape, edit_tab, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, find_bar_, &TFindBar::Close);
    edit_layout->addWidget(panel2);
    edit_layout->addWidget(MemoEditor_);
    edit_layout->addWidget(find_bar_);
    // Keyboard order within the panel: Open, Save, New.
    setTabOrder(btnOpen, btnSave);
    setTabOrder(btnSave, btnNew);
    return edit_tab;
}

// The three batch buttons and the progress bar.
QWidget* TMainForm::BuildEncryptTab() {
    auto* encrypt_tab = new QWidget;
    encrypt_tab->setObjectName("TabSheetEncrypt");
    auto* btnEncrypt = PictureButton(encrypt_tab, "btnEncrypt", "Encrypt\nFiles",
                                     Picture::ClosedLock, "Encrypt files");
    auto* btnDecrypt = PictureButton(encrypt_tab, "btnDecryptFiles", "Decrypt\nFiles",
                                     Picture::OpenLock, "Decrypt files");
    auto* btnShred = PictureButton(encrypt_tab, "btnSecureDelete", "Secure\nDelete", Picture::Shred,
                                   "Securely delete files");
    int left = 8;
    for (auto* b : {btnEncrypt, btnDecrypt, btnShred}) {
        b->setGeometry(left, 8, 112, 71);
        left += 120;
        AcceptDropsOn(b);  // files dropped on a button are processed as if chosen
    }
    btnEncrypt_ = btnEncrypt;
    btnDecryptFiles_ = btnDecrypt;
    btnSecureDelete_ = btnShred;
    connect(btnEncrypt, &QPushButton::clicked, this, &TMainForm::btnEncryptClick);
    connect(btnDecrypt, &QPushButton::clicked, this, &TMainForm::btnDecryptFilesClick);
    connect(btnShred, &QPushButton::clicked, this, &TMainForm::btnSecureDeleteClick);
    auto* encrypt_layout = new QVBoxLayout(encrypt_tab);
    encrypt_layout->setContentsMargins(0, 0, 0, 0);
    encrypt_layout->addSpacing(87);  // below the buttons
    encrypt_layout->addWidget(BuildGivenFilesPanel(encrypt_tab));
    encrypt_layout->addStretch();
    ProgressBar1_ = new QProgressBar(encrypt_tab);
    ProgressBar1_->setObjectName("ProgressBar1");
    ProgressBar1_->setAccessibleName("Progress");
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
        "Files given to Nyxpad L. Encrypt Files, Decrypt Files or Secure Delete works on them:",
        given_files_panel_);
    label->setWordWrap(true);
    given_files_ = new QListWidget(given_files_panel_);
    given_files_->setObjectName("GivenFiles");
    given_files_->setAccessibleName("Files given to Nyxpad L");
    label->setBuddy(given_files_);
    auto* clear = new QPushButton("C&lear List", given_files_panel_);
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
    if (!waiting_note_.isEmpty()) {
        // The note opens when its password has been typed and Enter pressed in the field.
        PageControl1_->setCurrentIndex(0);
        pwEdit_->setFocus();
        LogMessage("Note: [" + FileNamePart(PathBytes(waiting_note_)) +
                   "] waits for its password: type it above and press Enter.");
    } else if (!others.empty()) {
        PageControl1_->setCurrentIndex(1);
    }
}

void TMainForm::pwEditReturned() {
    if (waiting_note_.isEmpty() || operations_running_ > 0) return;
    if (PasswordMissing()) return;
    const QString note = waiting_note_;
    waiting_note_.clear();
    StatusBar1_->clear();  // the note no longer waits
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
    MemoLog_ = new QPlainTextEdit(log_tab);
    MemoLog_->setObjectName("MemoLog");
    MemoLog_->setAccessibleName("Log");
    MemoLog_->setReadOnly(true);
    // Long lines (full paths) wrap, so the whole message can be read without scrolling.
    MemoLog_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log_layout->addWidget(MemoLog_);
    return log_tab;
}

void TMainForm::BuildStatusBar() {
    StatusBar1_ = new QLabel;
    StatusBar1_->setObjectName("StatusBar1Text");
    StatusBar1_->setAccessibleName("Last message");
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setFixedHeight(21);
    statusBar()->addWidget(StatusBar1_, 1);
    note_progress_ = new QProgressBar;
    note_progress_->setObjectName("NoteProgress");
    note_progress_->setAccessibleName("Opening the note");
    note_progress_->setRange(0, 100);
    note_progress_->setMaximumWidth(160);
    note_progress_->hide();
    statusBar()->addPermanentWidget(note_progress_);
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
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    add(file, "MenuNew", "&New", &TMainForm::btnNewClick, QKeySequence::New);
    add(file, "MenuOpen", "&Open Encrypted Text File", &TMainForm::btnOpenEditorClick,
        QKeySequence::Open);
    add(file, "MenuSaveFile", "&Save", &TMainForm::btnSaveEditorClick, QKeySequence::Save);
    add(file, "MenuSaveAs", "Save &As", &TMainForm::MenuSaveAsClick, QKeySequence::SaveAs);
    add(file, "MenuCloseFile", "&Close File", &TMainForm::MenuCloseFileClick);
    file->addSeparator()->setObjectName("Separator1");
    MenuEncryptFile_ = add(file, "MenuEncryptFile", "&Encrypt File", &TMainForm::btnEncryptClick);
    MenuDecryptFile_ =
        add(file, "MenuDecryptFile", "&Decrypt File", &TMainForm::btnDecryptFilesClick);
    file->addSeparator()->setObjectName("Separator3");
    add(file, "mnuClose", "E&xit", &QWidget::close, QKeySequence(QStringLiteral("Ctrl+Q")));

    QMenu* options = menuBar()->addMenu("&Options");
    options->setObjectName("mnuOptions");
    mnuEncryptFileNames_ = options->addAction("Encrypt File &Names");
    mnuEncryptFileNames_->setObjectName("mnuEncryptFileNames");
    mnuEncryptFileNames_->setCheckable(true);  // Qt toggles the mark before triggered() fires
    connect(mnuEncryptFileNames_, &QAction::triggered, this, &TMainForm::mnuEncryptFileNamesClick);
    options->addSeparator()->setObjectName("Separator4");
    add(options, "mnuGenerate", "&Generate Passphrase", &TMainForm::GeneratePassphraseClick);
    add(options, "mnuForgetPassword", "&Forget Password", &TMainForm::ForgetPassword);
    mnuForgetWhenIdle_ = options->addAction("Forget Password After 10 Minutes &Idle");
    mnuForgetWhenIdle_->setObjectName("mnuForgetWhenIdle");
    mnuForgetWhenIdle_->setCheckable(true);  // off at start; kept nowhere
    connect(mnuForgetWhenIdle_, &QAction::toggled, this, [this](bool on) {
        if (on) {
            idle_timer_.start(idle_interval_ms_);
        } else {
            idle_timer_.stop();
        }
    });
    options->addSeparator()->setObjectName("Separator2");
    add(options, "mnuAbout", "&About", &TMainForm::mnuAboutClick);

    // The Find bar: Ctrl+F, F3 and Shift+F3.
    for (const bool backward : {false, true}) {
        auto* shortcut = new QShortcut(QKeySequence(backward ? "Shift+F3" : "F3"), this);
        connect(shortcut, &QShortcut::activated, this, [this, backward] {
            PageControl1_->setCurrentIndex(0);
            if (backward) {
                find_bar_->FindPrevious();
            } else {
                find_bar_->FindNext();
            }
        });
    }
    auto* find = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(find, &QShortcut::activated, this, [this] {
        PageControl1_->setCurrentIndex(0);
        find_bar_->Open();
    });
}

void TMainForm::showEvent(QShowEvent* event) {
    // FormShow: the "Edit Text" tab, on the first show only; restoring a minimised window keeps
    // the tab the user was on.
    if (!shown_before_) {
        shown_before_ = true;
        PageControl1_->setCurrentIndex(0);
        PlaceOnScreen();
        // A window manager may still move the frame as it settles: it is placed again if so.
        PlaceOnScreenOnceFramed(15);
    }
    QMainWindow::showEvent(event);
}

// Checks, every fifth of a second for tries times, that the window manager's frame lies on the
// screen, and places the window again when it does not. The window manager may frame and move
// the window more than once at the start, so one check is not enough. Only the frame's size is
// trusted (Qt may still take the window's inside for its frame's corner): the title bar and
// borders are laid around the inside, which is moved, when it must be, as the inside.
void TMainForm::PlaceOnScreenOnceFramed(int tries) {
    QTimer::singleShot(200, this, [this, tries] {
        if (tries > 1) PlaceOnScreenOnceFramed(tries - 1);
        const QRect inside = geometry();
        QSize extra = frameGeometry().size() - inside.size();
        if (frameGeometry().isEmpty()) {
            // Qt 6 may report no frame at all for a while after a resize.
            const QMargins assumed = UnframedMargins(*this);
            extra = QSize(assumed.left() + assumed.right(), assumed.top() + assumed.bottom());
        } else if (extra.width() <= 0 && extra.height() <= 0) {
            return;  // not framed yet
        }
        const QScreen* where = screen();
        if (where == nullptr) return;
        const int side = (extra.width() + 1) / 2;  // rounded up: a border may be half a point
        const int top = std::max(0, extra.height() - side);  // the title bar and a border
        const QRect frame(inside.x() - side, inside.y() - top, inside.width() + extra.width(),
                          inside.height() + extra.height());
        const QRect fitted = FitOnScreen(frame, where->availableGeometry());
        if (fitted == frame) return;
        setGeometry(fitted.x() + side, fitted.y() + top, fitted.width() - extra.width(),
                    fitted.height() - extra.height());
    });
}

// The window opens where it always has when it fits on the screen; at large scale factors
// or on small screens it is moved (and shrunk) into the screen's available area.
void TMainForm::PlaceOnScreen() {
    const QScreen* where = screen();
    if (where == nullptr) return;
    QRect frame = frameGeometry();
    QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                     frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    if (frame == geometry()) {
        // Not framed by the window manager yet: allow room for a title bar and borders.
        margins = UnframedMargins(*this);
        frame = frame.marginsAdded(margins);
    }
    const QRect fitted = FitOnScreen(frame, where->availableGeometry());
    if (fitted == frame) return;
    // The inside's place, not the frame's: before the window is framed, Qt cannot turn a
    // frame's place into the inside's and would put the inside where the frame was meant to
    // be, the title bar above the screen.
    setGeometry(fitted.marginsRemoved(margins));
}

void TMainForm::closeEvent(QCloseEvent* event) {
    event->ignore();  // stays ignored when a question below keeps the window, or throws
    if (operations_running_ > 0) {
        // The batch gives up its current file (nothing partial stays) and ends; the window
        // closes once it has.
        stop_requested_ = true;
        LogMessage("Stopping: the window closes when the current file has been given up.");
        return;
    }
    if (!MayDiscardText()) return;
    event->accept();
}

void TMainForm::LogMessage(const std::string& text) {
    // File names may hold line breaks or escape sequences: shown escaped, never raw.
    const QString line = Utf8(PrintableText(text));
    MemoLog_->appendPlainText(QTime::currentTime().toString("hh:mm:ss") + " - " + line);
    StatusBar1_->setText(line);
}

void TMainForm::LogNote(const std::string& text) {
    LogMessage(text);
    MemoLog_->appendPlainText(QTime::currentTime().toString("hh:mm:ss") + " " + QString(55, '-') +
                              " ");
}

void TMainForm::Report(const Message& message) {
    for (std::size_t i = 0; i < message.lines.size(); ++i) {
        const bool last = i + 1 == message.lines.size();
        if (last && message.separator_after) {
            LogNote(message.lines[i]);
        } else {
            LogMessage(message.lines[i]);
        }
    }
}

void TMainForm::UpdateTitle(const QString& name) {
    QString suffix = " (not modified) ", separator = " - ";
    if (!name.isEmpty()) {
        if (MemoEditor_->document()->isModified()) suffix = " (modified)";
        current_file_name_ = name;
    } else {
        suffix.clear();
        separator.clear();
    }
    // A file name may hold line breaks or controls that reorder the text: shown escaped.
    setWindowTitle(QStringLiteral("Nyxpad L V") + kVersion + separator +
                   Utf8(PrintableText(PathBytes(name))) + suffix);
}

bool TMainForm::PasswordMissing() {
    if (!IsBlankPassword(Password().view())) return false;
    dialogs_.Inform(this, "Please enter a password");
    if (pwEdit_->isEnabled()) pwEdit_->setFocus();
    return true;
}

void TMainForm::ShowProgress(int index, int last_index) {
    if (index == 0) {
        ProgressBar1_->setVisible(false);
        return;
    }
    const double d = last_index == 0 ? 1.0 : last_index;
    // nearbyint rounds halves to the even neighbour: 1 of 8 gives 12, 3 of 8 gives 38.
    ProgressBar1_->setValue(static_cast<int>(std::nearbyint(index / d * 100.0)));
    ProcessEvents();
}

void TMainForm::StartingFile(int index, int last_index) {
    batch_file_ = index;
    batch_last_ = last_index;
}

void TMainForm::FileProgress(int percent) {
    // The bar moves within a long file too: the files before it plus this file's share.
    const double done = (batch_file_ + percent / 100.0) / (batch_last_ + 1);
    ProgressBar1_->setVisible(true);
    ProgressBar1_->setValue(static_cast<int>(std::lround(done * 100.0)));
    ProcessEvents();
}

Secret TMainForm::Password() const {
    return pwEdit_->Password();
}

bool TMainForm::ConfirmPassword() {
    if (password_confirmed_) return true;
    Secret typed;
    // The confirmation repeats any warning about the password's strength; going on stays the
    // user's choice.
    const auto warning = WeakPasswordWarning(Password(), EncryptFileNames());
    if (!dialogs_.RetypePassword(this, warning ? Utf8(*warning) : QString(), typed)) return false;
    if (!(typed == Password())) {
        dialogs_.Inform(this, "The passwords do not match.");
        return false;
    }
    password_confirmed_ = true;
    return true;
}

void TMainForm::pwEditChange() {
    password_confirmed_ = false;  // a new password has to be confirmed anew
    UpdateStrength();
    if (!lock_warning_given_ && SecretMemoryLockFailed()) {
        lock_warning_given_ = true;
        LogMessage(kSecretMemoryNotLocked);
    }
}

void TMainForm::UpdateStrength() {
    strength_meter_->Show(EstimatePasswordStrength(Password(), EncryptFileNames()),
                          pwEdit_->IsEmpty());
}

void TMainForm::GeneratePassphraseClick() {
    if (operations_running_ > 0) return;
    const Secret passphrase = GeneratePassphrase();
    pwEdit_->SetPassword(passphrase);
    // Shown once, so that it can be written down; a passphrase not typed has no typo to catch.
    dialogs_.ShowPassphrase(this, passphrase);
    password_confirmed_ = true;
}

void TMainForm::ForgetWhenIdle() {
    if (operations_running_ > 0) {
        forget_after_batch_ = true;  // the batch has its own copy; the field goes after it
        return;
    }
    ForgetPassword();
    idle_timer_.start(idle_interval_ms_);
}

void TMainForm::ForgetPassword() {
    pwEdit_->Clear();
    if (auto* reveal = findChild<QToolButton*>("btnShowPassword")) reveal->setChecked(false);
    password_confirmed_ = false;
    StatusBar1_->setText("The password was forgotten.");
}

bool TMainForm::EncryptFileNames() const {
    return mnuEncryptFileNames_->isChecked();
}

void TMainForm::ProcessEvents() {
    QApplication::processEvents();
}

std::vector<std::string> TMainForm::ChooseFiles(const QString& filter, int filter_index) {
    open_filter_index_ = filter_index > 0 ? filter_index : open_filter_index_;
    const QStringList chosen =
        dialogs_.OpenFiles(this, filter, open_filter_index_, last_folder_, true);
    RememberFolder(chosen);
    std::vector<std::string> files;
    for (const QString& path : chosen) files.push_back(PathBytes(path));
    return files;
}

void TMainForm::RememberFolder(const QStringList& chosen) {
    if (!chosen.isEmpty()) last_folder_ = PathText(DirectoryPart(PathBytes(chosen.first())));
}

void TMainForm::SetBatchControlsEnabled(bool enabled) {
    for (QWidget* button : {btnEncrypt_, btnDecryptFiles_, btnSecureDelete_}) {
        button->setEnabled(enabled);
    }
    MenuEncryptFile_->setEnabled(enabled);
    MenuDecryptFile_->setEnabled(enabled);
    mnuEncryptFileNames_->setEnabled(enabled);
    // The batch works with its own copy of the password: an edit now would only mislead.
    pwEdit_->SetReadOnly(!enabled);
}

template <typename Operation>
void TMainForm::RunOperation(Operation operation) {
    ++operations_running_;
    SetBatchControlsEnabled(false);
    struct Finished {
        TMainForm& form;
        ~Finished() {
            form.SetBatchControlsEnabled(true);
            form.ProgressBar1_->setVisible(false);
            if (form.forget_after_batch_) {
                form.forget_after_batch_ = false;
                form.ForgetPassword();
            }
            if (--form.operations_running_ == 0 && form.stop_requested_) {
                form.stop_requested_ = false;
                // The close asked for during the batch, once its handler has returned.
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
            }
        }
    } finished{*this};
    operation();
}

// One batch at a time: while one runs, its buttons and menu entries are disabled, and these
// handlers (reachable through drops and shortcuts) do nothing.
void TMainForm::btnEncryptClick() {
    if (operations_running_ > 0 || PasswordMissing() || !ConfirmPassword()) return;
    std::vector<std::string> files;
    if (!TakeGivenFiles(files)) files = ChooseFiles("All Files (*.*)|*", 1);
    if (!files.empty()) EncryptChosenFiles(files);
}

void TMainForm::btnDecryptFilesClick() {
    if (operations_running_ > 0 || PasswordMissing()) return;
    ProgressBar1_->setVisible(true);
    std::vector<std::string> files;
    // Hidden names carry no ".nyx", so with the option on the dialog opens on all files.
    if (!TakeGivenFiles(files)) {
        files = ChooseFiles("Encrypted Files (*.nyx)|*.nyx|All Files (*.*)|*",
                            EncryptFileNames() ? 2 : 1);
    }
    if (!files.empty()) DecryptChosenFiles(files);
}

void TMainForm::btnSecureDeleteClick() {
    if (operations_running_ > 0) return;
    ProgressBar1_->setVisible(true);
    std::vector<std::string> files;
    if (!TakeGivenFiles(files)) files = ChooseFiles("All Files (*.*)|*", 0);
    if (!files.empty()) SecureDeleteChosenFiles(files);
}

void TMainForm::EncryptDroppedFiles(const std::vector<std::string>& files) {
    if (operations_running_ > 0 || PasswordMissing() || !ConfirmPassword()) return;
    EncryptChosenFiles(files);
}

void TMainForm::DecryptDroppedFiles(const std::vector<std::string>& files) {
    if (operations_running_ > 0 || PasswordMissing()) return;
    DecryptChosenFiles(files);
}

void TMainForm::SecureDeleteDroppedFiles(const std::vector<std::string>& files) {
    if (operations_running_ > 0) return;
    SecureDeleteChosenFiles(files);
}

void TMainForm::EncryptChosenFiles(const std::vector<std::string>& files) {
    const Secret password = Password();
    const BatchSettings settings{.hide_names = EncryptFileNames()};
    RunOperation([&] {
        ProgressBar1_->setVisible(true);
        file_operations_.EncryptFiles(files, password, settings);
    });
}

void TMainForm::DecryptChosenFiles(const std::vector<std::string>& files) {
    const Secret password = Password();
    const BatchSettings settings{.hide_names = EncryptFileNames()};
    RunOperation([&] {
        ProgressBar1_->setVisible(true);
        file_operations_.DecryptFiles(files, password, settings);
    });
}

void TMainForm::SecureDeleteChosenFiles(const std::vector<std::string>& files) {
    const std::size_t n = files.size();
    QString question = "Do you realy want to delete " + PathText(FileNamePart(files.front()));
    if (n >= 2) question += " plus " + QString::number(n - 1) + " other files";
    // The question's text is the Part's; what the buttons do, and that it cannot be undone,
    // is said beside it. Enter keeps the files.
    if (!dialogs_.Confirm(this, {QStringLiteral("Delete Permanently?"),
                                 question + QStringLiteral("\n\nThe files are overwritten and "
                                                           "removed. This cannot be undone."),
                                 QStringLiteral("Delete permanently"), QStringLiteral("Cancel")})) {
        LogMessage("secure delete canceled");
        return;
    }
    RunOperation([&] {
        ProgressBar1_->setVisible(true);
        file_operations_.SecureDeleteFiles(files);
    });
}

bool TMainForm::DecryptDespiteType(const std::string& path, const std::string& type) {
    // Keeping the container is the safe answer, and the default.
    return dialogs_.Confirm(
        this, {QStringLiteral("Decrypt Anyway?"),
               PathText(FileNamePart(path)) + " does not decrypt to a " + Utf8(type) +
                   " file, so the password is probably wrong.\n\nDecrypted anyway, it most likely "
                   "gives a file of unreadable bytes, and the container goes to the trash.",
               QStringLiteral("Decrypt anyway"), QStringLiteral("Keep the container")});
}

void TMainForm::AcceptDropsOn(QWidget* widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            // Input anywhere in the program is activity: the idle clock starts again.
            if (idle_timer_.isActive()) idle_timer_.start(idle_interval_ms_);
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
    const bool on_editor = target == MemoEditor_->viewport();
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
            if (target == MemoEditor_->viewport() && MayDiscardText())
                OpenInEditor(PathText(files[0]));
        },
        Qt::QueuedConnection);
    return true;
}

void TMainForm::mnuEncryptFileNamesClick() {
    EncryptFileNamesToggled(mnuEncryptFileNames_->isChecked(), *this);
    UpdateStrength();  // hidden names ask more of a password
}

void TMainForm::mnuAboutClick() {
    if (about_ == nullptr) return;
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void TMainForm::MemoEditorChange() {
    UpdateTitle(current_file_name_);
}

}  // namespace nyx
