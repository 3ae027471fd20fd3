#include "ui/note_editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "base/secure_wipe.h"
#include "base/stream.h"
#include "base/version.h"
#include "fileops/locked_text.h"
#include "fileops/note_file.h"
#include "fileops/reporter.h"
#include "os/path_helpers.h"
#include "text/utf8.h"
#include "ui/button_pictures.h"
#include "ui/dialogs.h"
#include "ui/find_bar.h"
#include "ui/folder_memory.h"
#include "ui/log_view.h"
#include "ui/password_panel.h"
#include "ui/qt_text.h"
#include "ui/text_file_encoding.h"
#include "ui/work_state.h"

namespace nyx {
namespace {

std::string LowerExtension(const std::string& name) {
    std::string ext = ExtensionOf(name);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool IsTextFileName(const std::string& name) {
    return LowerExtension(name) == ".txt";
}

// Overwrites a text that held a note's plaintext before it is released.
void WipeText(QString& text) {
    if (text.isEmpty()) return;
    text.fill(QChar(0));
    text.clear();
}

// A file name as the user is shown it: controls and bytes of no character escaped.
QString Shown(const QString& path) {
    return Utf8(PrintableText(PathBytes(path)));
}

// Appends count characters to text; when text must grow, its old buffer is wiped, not left
// behind with plaintext in it.
template <typename Size>
void AppendWiping(QString& text, const QChar* what, Size count) {
    const auto needed = text.size() + count;
    if (needed > text.capacity()) {
        QString grown;
        grown.reserve(std::max<decltype(needed)>(needed, text.capacity() * 2));
        grown.append(text);
        WipeText(text);
        text.swap(grown);
    }
    text.append(what, static_cast<int>(count));
}

QString NormaliseLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

QString ReadTextFile(const QString& path) {
    // By its bytes: Qt's own file names cannot hold a name that is not UTF-8.
    const std::string bytes = PathBytes(path);
    const int fd = ::open(bytes.c_str(), O_RDONLY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throw EInOutError("Cannot open file \"" + bytes + "\". " + std::strerror(error), 0);
    }
    return DecodeTextFile(file.readAll());
}

}  // namespace

TNoteEditor::TNoteEditor(IDialogs& dialogs, TPasswordPanel& password, TLogView& log,
                         TWorkState& work, TFolderMemory& folders, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      password_(password),
      log_(log),
      work_(work),
      folders_(folders) {
    setObjectName("TabSheetEdit");
    auto* edit_layout = new QVBoxLayout(this);
    edit_layout->setContentsMargins(0, 0, 0, 0);
    auto* panel2 = panel2_ = new QWidget(this);
    panel2->setObjectName("Panel2");
    panel2->setFixedHeight(40);
    auto* buttons = new QHBoxLayout(panel2);
    buttons->setContentsMargins(1, 1, 1, 1);
    auto* btnNew = PictureButton(panel2, "btnNew", tr("New"), Picture::NewPage, tr("New text"));
    auto* btnOpen = PictureButton(panel2, "btnOpenEditor", tr("Open"), Picture::OpenArrow,
                                  tr("Open encrypted text file"));
    auto* btnSave = PictureButton(panel2, "btnSaveEditor", tr("Save"), Picture::Floppy, tr("Save"));
    for (auto* b : {btnNew, btnOpen, btnSave}) {
        b->setFixedSize(95, 38);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    connect(btnNew, &QPushButton::clicked, this, &TNoteEditor::btnNewClick);
    connect(btnOpen, &QPushButton::clicked, this, &TNoteEditor::btnOpenEditorClick);
    connect(btnSave, &QPushButton::clicked, this, &TNoteEditor::btnSaveEditorClick);
    MemoEditor_ = new QPlainTextEdit(this);
    MemoEditor_->setObjectName("MemoEditor");
    MemoEditor_->setAccessibleName(tr("Text editor"));
    // Long lines stay whole; the scroll bars reach what lies beyond the edges.
    MemoEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoEditor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoEditor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(MemoEditor_, &QPlainTextEdit::textChanged, this, &TNoteEditor::MemoEditorChange);
    // Ctrl+wheel zooms, as in other editors (Qt's editor only scrolls faster).
    MemoEditor_->viewport()->installEventFilter(this);
    cursor_position_ = new QLabel;
    cursor_position_->setObjectName("CursorPosition");
    cursor_position_->setAccessibleName(tr("Cursor position"));
    connect(MemoEditor_, &QPlainTextEdit::cursorPositionChanged, this,
            &TNoteEditor::ShowCursorPosition);
    ShowCursorPosition();
    find_bar_ = new TFindBar(*MemoEditor_, this);
    auto* escape =
        new QShortcut(Qt::Key_Escape, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, find_bar_, &TFindBar::Close);
    auto* notice = new QLabel(
        tr("The text is locked. Type the password above and press Enter to show it again."), this);
    notice->setObjectName("LockedNotice");
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->hide();
    locked_notice_ = notice;
    edit_layout->addWidget(panel2);
    edit_layout->addWidget(MemoEditor_);
    edit_layout->addWidget(notice, 1);
    edit_layout->addWidget(find_bar_);
    // Keyboard order within the panel: Open, Save, New.
    setTabOrder(btnOpen, btnSave);
    setTabOrder(btnSave, btnNew);
    // While a note opens: how far it has come, and a button that gives the opening up (as
    // Escape does), the text shown before coming back.
    note_opening_ = new QWidget;
    note_opening_->setObjectName("NoteOpening");
    auto* opening = new QHBoxLayout(note_opening_);
    opening->setContentsMargins(0, 0, 0, 0);
    note_progress_ = new QProgressBar(note_opening_);
    note_progress_->setObjectName("NoteProgress");
    note_progress_->setAccessibleName(tr("Opening the note"));
    note_progress_->setRange(0, 100);
    note_progress_->setMaximumWidth(160);
    auto* cancel = new QPushButton(tr("Cancel"), note_opening_);
    cancel->setObjectName("btnCancelOpen");
    cancel->setAccessibleName(tr("Cancel opening the note"));
    connect(cancel, &QPushButton::clicked, this, [this] { work_.RequestStop(); });
    opening->addWidget(note_progress_);
    opening->addWidget(cancel);
    note_opening_->hide();
}

void TNoteEditor::UpdateTitle(const QString& name) {
    QString suffix = " (not modified) ", separator = " - ";
    if (!name.isEmpty()) {
        if (MemoEditor_->document()->isModified()) suffix = " (modified)";
        current_file_name_ = name;
    } else {
        suffix.clear();
        separator.clear();
    }
    // A file name may hold line breaks or controls that reorder the text: shown escaped.
    emit TitleChanged(QStringLiteral("Nyxpad L V") + kVersion + separator +
                      Utf8(PrintableText(PathBytes(name))) + suffix);
}

// What a lock keeps of the editor: its text, locked, and the editor's state around the text.
struct TNoteEditor::LockedText {
    std::unique_ptr<nyx::LockedText> text;
    bool modified = false;
    int cursor = 0;
    QString suspect_text_file;
};

TNoteEditor::~TNoteEditor() = default;

bool TNoteEditor::Lock(const Secret& password) {
    if (locked_ || MemoEditor_->document()->isEmpty()) return true;
    if (password.empty()) return false;
    auto locked = std::make_unique<LockedText>();
    QString text = MemoEditor_->toPlainText();
    locked->text =
        nyx::LockedText::Lock(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                  static_cast<std::size_t>(text.size())),
                              password);
    WipeText(text);
    if (!locked->text) return false;
    locked->modified = MemoEditor_->document()->isModified();
    locked->cursor = MemoEditor_->textCursor().position();
    locked->suspect_text_file = suspect_text_file_;
    locked_ = std::move(locked);
    find_bar_->Close();
    // A new document: the old one goes with its undo history.
    SetEditorText(QString());
    ShowLocked(true);
    return true;
}

bool TNoteEditor::Unlock(const Secret& password) {
    if (!locked_) return true;
    std::u16string text;
    if (!locked_->text->Unlock(password, text)) return false;
    QString shown(reinterpret_cast<const QChar*>(text.data()), static_cast<int>(text.size()));
    SecureWipe(text.data(), text.size() * sizeof(char16_t));
    SetEditorText(shown);
    WipeText(shown);
    MemoEditor_->document()->setModified(locked_->modified);
    QTextCursor cursor = MemoEditor_->textCursor();
    cursor.setPosition(std::min(locked_->cursor, MemoEditor_->document()->characterCount() - 1));
    MemoEditor_->setTextCursor(cursor);
    suspect_text_file_ = locked_->suspect_text_file;
    locked_.reset();
    ShowLocked(false);
    UpdateTitle(current_file_name_);
    MemoEditor_->setFocus();
    return true;
}

void TNoteEditor::ShowLocked(bool locked) {
    MemoEditor_->setVisible(!locked);
    locked_notice_->setVisible(locked);
    panel2_->setEnabled(!locked);
    MemoEditor_->setReadOnly(locked);
    emit LockChanged(locked);
}

bool TNoteEditor::RefusedWhileLocked() {
    if (!locked_) return false;
    dialogs_.Inform(window(),
                    tr("The text is locked. Type the password and press Enter to show it again."));
    return true;
}

void TNoteEditor::ShowCursorPosition() {
    const QTextCursor cursor = MemoEditor_->textCursor();
    cursor_position_->setText(
        tr("Line %L1, Column %L2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void TNoteEditor::SetWordWrap(bool wrap) {
    MemoEditor_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TNoteEditor::ZoomIn() {
    if (zoom_ >= 20) return;
    ++zoom_;
    MemoEditor_->zoomIn(1);
}

void TNoteEditor::ZoomOut() {
    // Never below a size that can still be read.
    if (MemoEditor_->font().pointSizeF() <= 4) return;
    --zoom_;
    MemoEditor_->zoomOut(1);
}

void TNoteEditor::ZoomReset() {
    MemoEditor_->zoomOut(zoom_);
    zoom_ = 0;
}

void TNoteEditor::GoToLineClick() {
    if (RefusedWhileLocked()) return;
    const QTextCursor now = MemoEditor_->textCursor();
    int line = 0;
    if (!dialogs_.AskLineNumber(window(), now.blockNumber() + 1,
                                MemoEditor_->document()->blockCount(), line)) {
        return;
    }
    const QTextBlock block = MemoEditor_->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    MemoEditor_->setTextCursor(cursor);
    MemoEditor_->centerCursor();
    MemoEditor_->setFocus();
}

bool TNoteEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MemoEditor_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int steps = wheel->angleDelta().y();
            if (steps > 0) ZoomIn();
            if (steps < 0) ZoomOut();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TNoteEditor::MemoEditorChange() {
    UpdateTitle(current_file_name_);
}

void TNoteEditor::SetEditorText(const QString& text) {
    MemoEditor_->setPlainText(text);
    MemoEditor_->document()->setModified(false);
}

void TNoteEditor::ClearEditor() {
    SetEditorText(QString());
    suspect_text_file_.clear();
    UpdateTitle("Untitled");
}

void TNoteEditor::btnNewClick() {
    if (RefusedWhileLocked()) return;
    if (MayDiscardText()) ClearEditor();
}

void TNoteEditor::MenuCloseFileClick() {
    if (RefusedWhileLocked()) return;
    ConfirmSaveChanges();
    ClearEditor();
}

void TNoteEditor::ConfirmSaveChanges() {
    if (!MemoEditor_->document()->isModified() || MemoEditor_->toPlainText().isEmpty()) return;
    switch (dialogs_.AskYesNoCancel(window(),
                                    tr("Save changes to %1?").arg(Shown(current_file_name_)))) {
        case IDialogs::Answer::Yes:
            btnSaveEditorClick();
            // Not saved after all (no password, the dialog cancelled): the text stays.
            if (MemoEditor_->document()->isModified()) throw EAbort();
            return;
        case IDialogs::Answer::Cancel:
            throw EAbort();
        case IDialogs::Answer::No:
            return;
    }
}

bool TNoteEditor::MayDiscardText() {
    if (locked_) {
        // Locked text with changes is given up only when the user says so.
        return !locked_->modified ||
               dialogs_.Confirm(window(),
                                {tr("Discard Locked Text?"),
                                 tr("The locked text of %1 has changes that are not saved. "
                                    "To keep them, type the password and press Enter, then "
                                    "save.\n\nDiscarding them cannot be undone.")
                                     .arg(Shown(current_file_name_)),
                                 tr("Discard the changes"), tr("Keep the text")});
    }
    try {
        ConfirmSaveChanges();
        return true;
    } catch (const EAbort&) {
        return false;
    }
}

bool TNoteEditor::MaySaveOver(const QString& path) {
    if (suspect_text_file_.isEmpty() || path != suspect_text_file_) return true;
    return dialogs_.Confirm(
        window(), {tr("Replace Note?"),
                   tr("The text of %1 did not decrypt cleanly when it was opened (was the "
                      "password wrong?). Replace the file with the text shown?\n\nThe note "
                      "on disk goes to the trash first.")
                       .arg(Shown(path)),
                   tr("Replace the note"), tr("Keep the note")});
}

void TNoteEditor::btnOpenEditorClick() {
    if (RefusedWhileLocked()) return;
    const QString filter = tr("NYX Files (*.nyx)|*.nyx|TXT Files (*.txt)|*.txt|All  Files (*.*)|*");
    const QStringList chosen =
        dialogs_.OpenFiles(window(), filter, folders_.filter_index, folders_.last_folder, true);
    folders_.Remember(chosen);
    if (chosen.isEmpty() || !MayDiscardText()) return;
    OpenInEditor(chosen.first());
}

bool TNoteEditor::MayOpenLarge(const QString& path) {
    const std::int64_t size = FileSizeOf(PathBytes(path));
    if (size <= kLargeNoteBytes) return true;
    const auto mib = [](std::int64_t bytes) { return QString::number(bytes >> 20); };
    return dialogs_.Confirm(
        window(), {tr("Open Large Note?"),
                   tr("%1 is %2 MiB, more than the %3 MiB the window opens without asking. "
                      "Opening it takes several times that in memory and a while; Escape "
                      "or Cancel beside the progress stops it, and the text shown now "
                      "comes back.\n\nnyxpad-cli open prints a large note's text without "
                      "holding it on screen.")
                       .arg(Shown(path), mib(size), mib(kLargeNoteBytes)),
                   tr("Open it"), tr("Don't open it")});
}

void TNoteEditor::OpenInEditor(const QString& path) {
    if (RefusedWhileLocked()) return;
    const std::string bytes_path = PathBytes(path);
    // Whatever tab the user was on, the text opened is what they want to see.
    emit ShowRequested();
    if (IsTextFileName(bytes_path)) {
        SetEditorText(NormaliseLineBreaks(ReadTextFile(path)));
        suspect_text_file_.clear();
        UpdateTitle(path);
        return;
    }
    if (password_.PasswordMissing()) return;
    if (!IsContainerName(bytes_path)) return;
    if (!MayOpenLarge(path)) return;
    const Secret password = password_.Password();
    OpenedNote note;
    try {
        note = ReadNoteIntoEditor(bytes_path, password);
    } catch (const EOperationStopped&) {
        log_.LogMessage(
            WithBytes(tr("Opening %1 was stopped; the editor keeps its text."), bytes_path));
        return;
    }
    if (note.empty) return;
    // The version on disk is what the user opened: the first save over it keeps it in the trash.
    written_this_run_.erase(bytes_path);
    // Clean text long enough to tell proves the password; text that is not may have come from a
    // typo.
    if (note.conclusive) password_.MarkConfirmed();
    if (note.well_formed) {
        suspect_text_file_.clear();
        // A warning about an earlier try (the password may be wrong) no longer holds.
        log_.ClearStatus();
    } else {
        suspect_text_file_ = path;
    }
    UpdateTitle(path);
    if (!note.well_formed) {
        dialogs_.Warn(window(), tr("Wrong Password?"),
                      tr("The text of %1 did not decrypt cleanly: the password is probably "
                         "wrong, and the text shown is not the note's.\n\nCheck the "
                         "password and open the note again. Saving this text would replace "
                         "the note.")
                          .arg(Shown(path)));
    }
}

// A note's text goes into a new document of the editor as it is decrypted, a slice at a time
// with the window's events between slices and the progress shown, so a large note neither
// freezes the window nor needs a second copy of its text. The editor's previous document is
// kept aside meanwhile: when the note cannot be read (or a close stops it), it comes back.
OpenedNote TNoteEditor::ReadNoteIntoEditor(const std::string& path, const Secret& password) {
    const TWorkState::Scope scope(work_);
    struct Busy {
        TNoteEditor& editor;
        explicit Busy(TNoteEditor& e) : editor(e) {
            emit editor.OpeningChanged(true);
            editor.note_progress_->setValue(0);
            editor.note_opening_->show();
        }
        ~Busy() {
            editor.note_opening_->hide();
            emit editor.OpeningChanged(false);
            // Disabled, the window lost its focus: the text (new or kept) gets it.
            editor.MemoEditor_->setFocus();
        }
    } busy{*this};
    const std::int64_t total_units = std::max<std::int64_t>(1, (FileSizeOf(path) - 128) / 2);
    std::unique_ptr<QTextDocument> previous(MemoEditor_->document());
    previous->setParent(nullptr);  // so that the editor does not delete it on the swap
    auto* document = new QTextDocument(MemoEditor_);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setUndoRedoEnabled(false);
    MemoEditor_->setDocument(document);
    struct TakeBack {
        QPlainTextEdit& editor;
        std::unique_ptr<QTextDocument>& previous;
        ~TakeBack() {
            if (!previous) return;
            previous->setParent(&editor);
            editor.setDocument(previous.release());  // deletes the unfinished one, its child
        }
    } take_back{*MemoEditor_, previous};

    QTextCursor cursor(document);
    std::int64_t done = 0;
    bool pending_cr = false;  // a carriage return at the end of a slice
    QString unfinished_line;  // the text after the last line break so far
    struct WipeLine {
        QString& line;
        ~WipeLine() { WipeText(line); }
    } wipe_line{unfinished_line};
    QElapsedTimer clock;
    clock.start();
    int slices_since_events = 0;
    constexpr std::size_t kSlice = 1 << 14;  // a few hundred lines: some milliseconds
    const OpenedNote note = OpenNote(
        path, password,
        [&](std::u16string_view piece) {
            for (std::size_t at = 0; at < piece.size(); at += kSlice) {
                const std::u16string_view slice = piece.substr(at, kSlice);
                QString text(reinterpret_cast<const QChar*>(slice.data()),
                             static_cast<int>(slice.size()));
                // Line breaks as the editor keeps them: CR LF and a lone CR become LF.
                if (pending_cr && !text.startsWith(QChar('\n'))) text.prepend(QChar('\n'));
                pending_cr = text.endsWith(QChar('\r'));
                if (pending_cr) text.chop(1);
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                text.replace(QChar('\r'), QChar('\n'));
                // Whole lines only: inserting into a line the editor has laid out lays it out
                // again, which for one very long line would take time growing with the square
                // of its length. The start of an unfinished line waits (a copy wiped once used).
                const auto line_end = text.lastIndexOf(QChar('\n'));
                if (line_end < 0) {
                    AppendWiping(unfinished_line, text.constData(), text.size());
                } else {
                    AppendWiping(unfinished_line, text.constData(), line_end + 1);
                    cursor.insertText(unfinished_line);
                    WipeText(unfinished_line);
                    AppendWiping(unfinished_line, text.constData() + line_end + 1,
                                 text.size() - line_end - 1);
                }
                WipeText(text);
                done += static_cast<std::int64_t>(slice.size());
                // Every 20 ms, and at least every million characters: a fast machine still
                // hears Escape, Cancel and the window's close early on.
                if (clock.elapsed() >= 20 || ++slices_since_events >= 64) {
                    slices_since_events = 0;
                    note_progress_->setValue(static_cast<int>(done * 100 / total_units));
                    QApplication::processEvents();
                    if (work_.StopRequested()) throw EOperationStopped();
                    clock.restart();
                }
            }
        },
        log_);
    if (note.empty) return note;  // the editor keeps what it had
    if (pending_cr) AppendWiping(unfinished_line, QStringLiteral("\n").constData(), 1);
    cursor.insertText(unfinished_line);
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    MemoEditor_->moveCursor(QTextCursor::Start);
    previous->clear();  // the text that was shown before goes now
    previous.reset();
    UpdateTitle(current_file_name_);
    return note;
}

void TNoteEditor::btnSaveEditorClick() {
    if (RefusedWhileLocked()) return;
    if (!DirectoryPart(PathBytes(current_file_name_)).empty()) {
        SaveToCurrentName();
    } else {
        SaveWithDialog();
    }
}

bool TNoteEditor::SaveEditorText(const QString& path) {
    QString text = MemoEditor_->toPlainText();
    // The first save over a note this run did not write sends the version on disk to the
    // trash: it is ciphertext, and a wrong decision can then be undone.
    const std::string target = PathBytes(path);
    const bool saved = SaveNote(target,
                                std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())),
                                password_.Password(), written_this_run_.count(target) == 0);
    WipeText(text);
    if (saved) written_this_run_.insert(target);
    if (saved) {
        password_.MarkConfirmed();
        suspect_text_file_.clear();
    }
    return saved;
}

void TNoteEditor::SaveToCurrentName() {
    if (RefusedWhileLocked()) return;
    if (password_.PasswordMissing()) return;
    const std::string current = PathBytes(current_file_name_);
    if (!IsContainerName(current)) UpdateTitle(PathText(NoteNameFor(current)));
    if (!MaySaveOver(current_file_name_) || !password_.ConfirmPassword()) return;
    if (!SaveEditorText(current_file_name_)) {
        log_.LogMessage(ToUtf8(tr("Error with encryption. File not saved")));
        return;
    }
    log_.LogMessage(WithBytes(tr("File saved as %1"), PathBytes(current_file_name_)));
    MemoEditor_->document()->setModified(false);
    UpdateTitle(current_file_name_);
}

void TNoteEditor::SaveWithDialog() {
    if (RefusedWhileLocked()) return;
    if (MemoEditor_->toPlainText().isEmpty()) {
        log_.LogMessage(ToUtf8(tr("Nothing to save")));
        return;
    }
    if (password_.PasswordMissing() || !password_.ConfirmPassword()) return;
    const std::string current = PathBytes(current_file_name_);
    const std::string ext = LowerExtension(current);
    const std::string proposed =
        ext == ".txt" || ext.empty() ? FileNamePart(NoteNameFor(current)) : FileNamePart(current);
    const QString chosen = dialogs_.SaveFile(
        window(), tr("Encrypted File (*.nyx)|*.nyx"),
        DirectoryPart(current).empty() ? folders_.last_folder : PathText(DirectoryPart(current)),
        PathText(proposed));
    if (chosen.isEmpty()) return;
    folders_.Remember({chosen});
    current_file_name_ = chosen;
    SaveToCurrentName();
}

void TNoteEditor::MenuSaveAsClick() {
    if (RefusedWhileLocked()) return;
    if (MemoEditor_->toPlainText().isEmpty()) {
        log_.LogMessage(ToUtf8(tr("Nothing to save")));
        return;
    }
    if (password_.PasswordMissing() || !password_.ConfirmPassword()) return;
    std::string current = PathBytes(current_file_name_);
    if (LowerExtension(current) != ".nyx") {
        current = NoteNameFor(current);
        current_file_name_ = PathText(current);
    }
    const QString chosen = dialogs_.SaveFile(
        window(), tr("Encrypted File (*.nyx)|*.nyx"),
        DirectoryPart(current).empty() ? folders_.last_folder : PathText(DirectoryPart(current)),
        PathText(FileNamePart(current)));
    folders_.Remember({chosen});
    if (chosen.isEmpty() || !MaySaveOver(chosen)) return;
    if (MemoEditor_->toPlainText().isEmpty() || !SaveEditorText(chosen)) return;
    log_.LogMessage(WithBytes(tr("File saved as %1"), PathBytes(chosen)));
    MemoEditor_->document()->setModified(false);
    UpdateTitle(chosen);
}

}  // namespace nyx
