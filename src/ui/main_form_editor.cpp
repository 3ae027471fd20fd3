// The encrypted text editor of the main window: New, Open, Save, Save As and Close File.
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <optional>

#include "base/secure_wipe.h"
#include "base/stream.h"
#include "fileops/note_file.h"
#include "fileops/reporter.h"
#include "os/path_helpers.h"
#include "ui/main_form.h"
#include "ui/qt_text.h"
#include "ui/text_file_encoding.h"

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

QString NormaliseLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

QString ReadTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EInOutError(
            "Cannot open file \"" + ToUtf8(path) + "\". " + ToUtf8(file.errorString()), 0);
    }
    return DecodeTextFile(file.readAll());
}

}  // namespace

void TMainForm::SetEditorText(const QString& text) {
    MemoEditor_->setPlainText(text);
    MemoEditor_->document()->setModified(false);
}

void TMainForm::ClearEditor() {
    SetEditorText(QString());
    suspect_text_file_.clear();
    UpdateTitle("Untitled");
}

void TMainForm::btnNewClick() {
    if (MayDiscardText()) ClearEditor();
}

void TMainForm::MenuCloseFileClick() {
    ConfirmSaveChanges();
    ClearEditor();
}

void TMainForm::ConfirmSaveChanges() {
    if (!MemoEditor_->document()->isModified() || MemoEditor_->toPlainText().isEmpty()) return;
    switch (dialogs_.AskYesNoCancel(this, QString("Save changes to %1?").arg(current_file_name_))) {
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

bool TMainForm::MayDiscardText() {
    try {
        ConfirmSaveChanges();
        return true;
    } catch (const EAbort&) {
        return false;
    }
}

bool TMainForm::MaySaveOver(const QString& path) {
    if (suspect_text_file_.isEmpty() || path != suspect_text_file_) return true;
    return dialogs_.Confirm(
        this, {QStringLiteral("Replace Note?"),
               QString("The text of %1 did not decrypt cleanly when it was opened (was the "
                       "password wrong?). Replace the file with the text shown?\n\nThe note "
                       "on disk goes to the trash first.")
                   .arg(path),
               QStringLiteral("Replace the note"), QStringLiteral("Keep the note")});
}

void TMainForm::btnOpenEditorClick() {
    const QString filter = "NYX Files (*.nyx)|*.nyx|TXT Files (*.txt)|*.txt|All  Files (*.*)|*";
    const QStringList chosen =
        dialogs_.OpenFiles(this, filter, open_filter_index_, last_folder_, true);
    RememberFolder(chosen);
    if (chosen.isEmpty() || !MayDiscardText()) return;
    OpenInEditor(chosen.first());
}

void TMainForm::OpenInEditor(const QString& path) {
    const std::string bytes_path = PathBytes(path);
    // Whatever tab the user was on, the text opened is what they want to see.
    PageControl1_->setCurrentIndex(0);
    if (IsTextFileName(bytes_path)) {
        SetEditorText(NormaliseLineBreaks(ReadTextFile(path)));
        suspect_text_file_.clear();
        UpdateTitle(path);
        return;
    }
    if (PasswordMissing()) return;
    if (!IsContainerName(bytes_path)) return;
    const Secret password = Password();
    OpenedNote note;
    try {
        note = ReadNoteIntoEditor(bytes_path, password);
    } catch (const EOperationStopped&) {
        LogMessage("Opening " + bytes_path + " was stopped; the editor keeps its text.");
        return;
    }
    if (note.empty) return;
    // The version on disk is what the user opened: the first save over it keeps it in the trash.
    written_this_run_.erase(bytes_path);
    // Clean text long enough to tell proves the password; text that is not may have come from a
    // typo.
    if (note.conclusive) password_confirmed_ = true;
    if (note.well_formed) {
        suspect_text_file_.clear();
    } else {
        suspect_text_file_ = path;
    }
    UpdateTitle(path);
    if (!note.well_formed) {
        dialogs_.Warn(this, QStringLiteral("Wrong Password?"),
                      QString("The text of %1 did not decrypt cleanly: the password is probably "
                              "wrong, and the text shown is not the note's.\n\nCheck the "
                              "password and open the note again. Saving this text would replace "
                              "the note.")
                          .arg(path));
    }
}

// A note's text goes into a new document of the editor as it is decrypted, a slice at a time
// with the window's events between slices and the progress shown, so a large note neither
// freezes the window nor needs a second copy of its text. The editor's previous document is
// kept aside meanwhile: when the note cannot be read (or a close stops it), it comes back.
OpenedNote TMainForm::ReadNoteIntoEditor(const std::string& path, const Secret& password) {
    struct Busy {
        TMainForm& form;
        explicit Busy(TMainForm& f) : form(f) {
            ++form.operations_running_;
            form.centralWidget()->setEnabled(false);
            form.menuBar()->setEnabled(false);
            form.note_progress_->setValue(0);
            form.note_progress_->show();
        }
        ~Busy() {
            form.note_progress_->hide();
            form.menuBar()->setEnabled(true);
            form.centralWidget()->setEnabled(true);
            // Disabled, the window lost its focus: the text (new or kept) gets it.
            form.MemoEditor_->setFocus();
            if (--form.operations_running_ == 0 && form.stop_requested_) {
                form.stop_requested_ = false;
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
            }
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
    QElapsedTimer clock;
    clock.start();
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
                cursor.insertText(text);
                WipeText(text);
                done += static_cast<std::int64_t>(slice.size());
                if (clock.elapsed() >= 20) {
                    note_progress_->setValue(static_cast<int>(done * 100 / total_units));
                    ProcessEvents();
                    if (stop_requested_) throw EOperationStopped();
                    clock.restart();
                }
            }
        },
        *this);
    if (note.empty) return note;  // the editor keeps what it had
    if (pending_cr) cursor.insertText(QStringLiteral("\n"));
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    MemoEditor_->moveCursor(QTextCursor::Start);
    previous->clear();  // the text that was shown before goes now
    previous.reset();
    UpdateTitle(current_file_name_);
    return note;
}

void TMainForm::btnSaveEditorClick() {
    if (!DirectoryPart(PathBytes(current_file_name_)).empty()) {
        SaveToCurrentName();
    } else {
        SaveWithDialog();
    }
}

bool TMainForm::SaveEditorText(const QString& path) {
    QString text = MemoEditor_->toPlainText();
    // The first save over a note this run did not write sends the version on disk to the
    // trash: it is ciphertext, and a wrong decision can then be undone.
    const std::string target = PathBytes(path);
    const bool saved = SaveNote(target,
                                std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())),
                                Password(), written_this_run_.count(target) == 0);
    WipeText(text);
    if (saved) written_this_run_.insert(target);
    if (saved) {
        password_confirmed_ = true;
        suspect_text_file_.clear();
    }
    return saved;
}

void TMainForm::SaveToCurrentName() {
    if (PasswordMissing()) return;
    const std::string current = PathBytes(current_file_name_);
    if (!IsContainerName(current)) UpdateTitle(PathText(NoteNameFor(current)));
    if (!MaySaveOver(current_file_name_) || !ConfirmPassword()) return;
    if (!SaveEditorText(current_file_name_)) {
        LogMessage("Error with encryption. File not saved");
        return;
    }
    LogMessage("File saved as " + PathBytes(current_file_name_));
    MemoEditor_->document()->setModified(false);
    UpdateTitle(current_file_name_);
}

void TMainForm::SaveWithDialog() {
    if (MemoEditor_->toPlainText().isEmpty()) {
        LogMessage("Nothing to save");
        return;
    }
    if (PasswordMissing() || !ConfirmPassword()) return;
    const std::string current = PathBytes(current_file_name_);
    const std::string ext = LowerExtension(current);
    const std::string proposed =
        ext == ".txt" || ext.empty() ? FileNamePart(NoteNameFor(current)) : FileNamePart(current);
    const QString chosen = dialogs_.SaveFile(
        this, "Encrypted File (*.nyx)|*.nyx",
        DirectoryPart(current).empty() ? last_folder_ : PathText(DirectoryPart(current)),
        PathText(proposed));
    if (chosen.isEmpty()) return;
    RememberFolder({chosen});
    current_file_name_ = chosen;
    SaveToCurrentName();
}

void TMainForm::MenuSaveAsClick() {
    if (MemoEditor_->toPlainText().isEmpty()) {
        LogMessage("Nothing to save");
        return;
    }
    if (PasswordMissing() || !ConfirmPassword()) return;
    std::string current = PathBytes(current_file_name_);
    if (LowerExtension(current) != ".nyx") {
        current = NoteNameFor(current);
        current_file_name_ = PathText(current);
    }
    const QString chosen = dialogs_.SaveFile(
        this, "Encrypted File (*.nyx)|*.nyx",
        DirectoryPart(current).empty() ? last_folder_ : PathText(DirectoryPart(current)),
        PathText(FileNamePart(current)));
    RememberFolder({chosen});
    if (chosen.isEmpty() || !MaySaveOver(chosen)) return;
    if (MemoEditor_->toPlainText().isEmpty() || !SaveEditorText(chosen)) return;
    LogMessage("File saved as " + PathBytes(chosen));
    MemoEditor_->document()->setModified(false);
    UpdateTitle(chosen);
}

}  // namespace nyx
