// The encrypted text editor of the main window: New, Open, Save, Save As and Close File.
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextCodec>

#include "base/stream.h"
#include "container/key_derivation.h"
#include "fileops/path_helpers.h"
#include "hashing/encoding.h"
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EInOutError("Cannot open file \"" + bytes_path + "\". " + ToUtf8(file.errorString()),
                          0);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw EReadError();
    container_buffer_.Clear();
    container_buffer_.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    container_buffer_.SetPosition(0);
    if (!DecryptIntoEditor()) return;
    SetEditorText(NormaliseLineBreaks(MemoEditor_->toPlainText()));
    UpdateTitle(path);
}

bool TMainForm::DecryptIntoEditor() {
    if (container_buffer_.Size() == 0) return false;
    TMemoryStream plain;
    if (!editor_container_.DecryptEditorStream(plain, Password())) return false;
    plain.SetPosition(0);
    return ShowPlaintext(plain);
}

bool TMainForm::ShowPlaintext(TMemoryStream& stream) {
    bool well_formed = true;
    const std::string text = DecodeEditorPlaintext(stream, &well_formed);
    if (!well_formed) {
        LogMessage("WARNING: The decrypted text is not valid; the password may be wrong.");
    }
    SetEditorText(Utf8(text));
    return true;
}

void TMainForm::btnSaveEditorClick() {
    if (!DirectoryPart(PathBytes(current_file_name_)).empty()) {
        SaveToCurrentName();
    } else {
        SaveWithDialog();
    }
}

void TMainForm::WriteContainerBuffer(const QString& path) {
    // Written beside the old file and renamed over it only once complete and flushed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw EInOutError(
            "Cannot create file \"" + PathBytes(path) + "\". " + ToUtf8(file.errorString()), 0);
    }
    const auto size = static_cast<qint64>(container_buffer_.Size());
    if (file.write(reinterpret_cast<const char*>(container_buffer_.Memory()), size) != size ||
        !file.commit()) {
        throw EInOutError(
            "Cannot write file \"" + PathBytes(path) + "\". " + ToUtf8(file.errorString()), 0);
    }
}

void TMainForm::SaveToCurrentName() {
    if (PasswordMissing()) return;
    const std::string current = PathBytes(current_file_name_);
    if (!IsContainerName(current)) {
        UpdateTitle(PathText(IncludeTrailingSlash(DirectoryPart(current)) +
                             FileNameWithoutExt(current) + ".nyx"));
    }
    if (!editor_container_.EncryptEditorText(ToUtf8(MemoEditor_->toPlainText()), Password())) {
        LogMessage("Error with encryption. File not saved");
        return;
    }
    WriteContainerBuffer(current_file_name_);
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
        ext == ".txt" || ext.empty() ? FileNameWithoutExt(current) + ".nyx" : FileNamePart(current);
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
        current =
            IncludeTrailingSlash(DirectoryPart(current)) + FileNameWithoutExt(current) + ".nyx";
        current_file_name_ = PathText(current);
    }
    const QString chosen =
        dialogs_.SaveFile(this, "Encrypted File|*.nyx", PathText(DirectoryPart(current)),
                          PathText(FileNamePart(current)));
    if (chosen.isEmpty()) return;
    if (MemoEditor_->toPlainText().isEmpty() ||
        !editor_container_.EncryptEditorText(ToUtf8(MemoEditor_->toPlainText()), Password())) {
        return;
    }
    WriteContainerBuffer(chosen);
    LogMessage("File saved as " + PathBytes(chosen));
    MemoEditor_->document()->setModified(false);
    UpdateTitle(chosen);
}

}  // namespace nyx
