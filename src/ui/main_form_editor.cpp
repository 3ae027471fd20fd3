// The encrypted text editor of the main window: New, Open, Save, Save As and Close File.
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCodec>
#include <optional>

#include "base/secure_wipe.h"
#include "base/stream.h"
#include "fileops/note_file.h"
#include "os/path_helpers.h"
#include "ui/main_form.h"
#include "ui/qt_text.h"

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

// A .txt file: a byte-order mark selects UTF-8, UTF-16LE or UTF-16BE; without one, UTF-8.
QString ReadTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EInOutError(
            "Cannot open file \"" + ToUtf8(path) + "\". " + ToUtf8(file.errorString()), 0);
    }
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QTextCodec::codecForName("UTF-16LE")->toUnicode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QTextCodec::codecForName("UTF-16BE")->toUnicode(bytes.mid(2));
    return QString::fromUtf8(bytes);
}

}  // namespace

void TMainForm::SetEditorText(const QString& text) {
    MemoEditor_->setPlainText(text);
    MemoEditor_->document()->setModified(false);
}

void TMainForm::btnNewClick() {
    SetEditorText(QString());
    UpdateTitle("Untitled");
}

void TMainForm::MenuCloseFileClick() {
    ConfirmSaveChanges();
    btnNewClick();
}

void TMainForm::ConfirmSaveChanges() {
    if (!MemoEditor_->document()->isModified() || MemoEditor_->toPlainText().isEmpty()) return;
    switch (dialogs_.AskYesNoCancel(this, QString("Save changes to %1?").arg(current_file_name_))) {
        case IDialogs::Answer::Yes:
            btnSaveEditorClick();
            return;
        case IDialogs::Answer::Cancel:
            throw EAbort();
        case IDialogs::Answer::No:
            return;
    }
}

void TMainForm::btnOpenEditorClick() {
    const QString filter = "NYX Files (*.nyx)|*.nyx|TXT Files (*.txt)|*.txt|All  Files (*.*)|*.*";
    const QStringList chosen =
        dialogs_.OpenFiles(this, filter, open_filter_index_,
                           PathText(DirectoryPart(PathBytes(current_file_name_))), true);
    if (chosen.isEmpty()) return;
    OpenInEditor(chosen.first());
}

void TMainForm::OpenInEditor(const QString& path) {
    const std::string bytes_path = PathBytes(path);
    if (IsTextFileName(bytes_path)) {
        SetEditorText(NormaliseLineBreaks(ReadTextFile(path)));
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
    return saved;
}

void TMainForm::SaveToCurrentName() {
    if (PasswordMissing()) return;
    const std::string current = PathBytes(current_file_name_);
    if (!IsContainerName(current)) UpdateTitle(PathText(NoteNameFor(current)));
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
    if (PasswordMissing()) return;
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
    if (PasswordMissing()) return;
    std::string current = PathBytes(current_file_name_);
    if (LowerExtension(current) != ".nyx") {
        current = NoteNameFor(current);
        current_file_name_ = PathText(current);
    }
    const QString chosen =
        dialogs_.SaveFile(this, "Encrypted File|*.nyx", PathText(DirectoryPart(current)),
                          PathText(FileNamePart(current)));
    if (chosen.isEmpty()) return;
    if (MemoEditor_->toPlainText().isEmpty() || !SaveEditorText(chosen)) return;
    LogMessage("File saved as " + PathBytes(chosen));
    MemoEditor_->document()->setModified(false);
    UpdateTitle(chosen);
}

}  // namespace nyx
