// The encrypted text editor of the main window: New, Open, Save, Save As and Close File.
#include <QFile>
#include <QPlainTextEdit>
#include <optional>

#include "base/secure_wipe.h"
#include "base/stream.h"
#include "fileops/note_file.h"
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
    return dialogs_.AskYesNo(
        this, QString("The text of %1 did not decrypt cleanly when it was opened (was the "
                      "password wrong?). Replace the file with the text shown?")
                  .arg(path));
}

void TMainForm::btnOpenEditorClick() {
    const QString filter = "NYX Files (*.nyx)|*.nyx|TXT Files (*.txt)|*.txt|All  Files (*.*)|*";
    const QStringList chosen =
        dialogs_.OpenFiles(this, filter, open_filter_index_,
                           PathText(DirectoryPart(PathBytes(current_file_name_))), true);
    if (chosen.isEmpty() || !MayDiscardText()) return;
    OpenInEditor(chosen.first());
}

void TMainForm::OpenInEditor(const QString& path) {
    const std::string bytes_path = PathBytes(path);
    if (IsTextFileName(bytes_path)) {
        SetEditorText(NormaliseLineBreaks(ReadTextFile(path)));
        suspect_text_file_.clear();
        UpdateTitle(path);
        return;
    }
    if (PasswordMissing()) return;
    if (!IsContainerName(bytes_path)) return;
    std::optional<OpenedNote> note =
        OpenNote(bytes_path, Password(), cipher_, container_buffer_, *this);
    if (!note) return;
    SetEditorText(NormaliseLineBreaks(Utf8(note->text)));
    SecureWipe(note->text);
    // Clean text proves the password; text that is not may have come from a typo.
    if (note->well_formed) {
        password_confirmed_ = true;
        suspect_text_file_.clear();
    } else {
        suspect_text_file_ = path;
    }
    UpdateTitle(path);
}

void TMainForm::btnSaveEditorClick() {
    if (!DirectoryPart(PathBytes(current_file_name_)).empty()) {
        SaveToCurrentName();
    } else {
        SaveWithDialog();
    }
}

bool TMainForm::SaveEditorText(const QString& path) {
    std::string text = ToUtf8(MemoEditor_->toPlainText());
    const bool saved = SaveNote(PathBytes(path), text, Password(), cipher_, container_buffer_);
    SecureWipe(text);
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
    const QString chosen = dialogs_.SaveFile(this, "Encrypted File|*.nyx",
                                             PathText(DirectoryPart(current)), PathText(proposed));
    if (chosen.isEmpty()) return;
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
    const QString chosen =
        dialogs_.SaveFile(this, "Encrypted File|*.nyx", PathText(DirectoryPart(current)),
                          PathText(FileNamePart(current)));
    if (chosen.isEmpty() || !MaySaveOver(chosen)) return;
    if (MemoEditor_->toPlainText().isEmpty() || !SaveEditorText(chosen)) return;
    LogMessage("File saved as " + PathBytes(chosen));
    MemoEditor_->document()->setModified(false);
    UpdateTitle(chosen);
}

}  // namespace nyx
