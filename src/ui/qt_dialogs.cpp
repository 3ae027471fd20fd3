#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/secure_wipe.h"
#include "ui/dialogs.h"

namespace nyx {

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString("*");
        filters << parts[i] + " (" + QString(pattern).replace(';', ' ') + ")";
    }
    return filters;
}

namespace {

// Qt's own dialog everywhere: it adds nothing to a recent-files list, and the filters read the
// same on every desktop.
void UseQtDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
}

}  // namespace

QStringList QtDialogs::OpenFiles(QWidget* parent, const QString& filter, int& filter_index,
                                 const QString& folder, bool multiple) {
    QFileDialog dialog(parent, QString(), folder);
    UseQtDialog(dialog);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    if (filter_index >= 1 && filter_index <= filters.size())
        dialog.selectNameFilter(filters[filter_index - 1]);
    if (dialog.exec() != QDialog::Accepted) return {};
    filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles();
}

QString QtDialogs::SaveFile(QWidget* parent, const QString& filter, const QString& folder,
                            const QString& proposed_name) {
    QFileDialog dialog(parent, QString(), folder);
    UseQtDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(QtNameFilters(filter));
    dialog.selectFile(proposed_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void QtDialogs::Inform(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Nyxpad L"), text, QMessageBox::Ok);
}

bool QtDialogs::AskYesNo(QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, question, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

IDialogs::Answer QtDialogs::AskYesNoCancel(QWidget* parent, const QString& question) {
    const auto button =
        QMessageBox::question(parent, QStringLiteral("Nyxpad L"), question,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::Cancel) return Answer::Cancel;
    return Answer::No;
}

bool QtDialogs::ShowError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Nyxpad L"), message,
                    QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("End Program"), QMessageBox::DestructiveRole);
    box.exec();
    return box.clickedButton() == quit;
}

bool QtDialogs::RetypePassword(QWidget* parent, Secret& typed) {
    QDialog dialog(parent);
    dialog.setObjectName("ConfirmPasswordDialog");
    dialog.setWindowTitle(QStringLiteral("Confirm Password"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("Type the password once more:"), &dialog);
    auto* field = new QLineEdit(&dialog);
    field->setObjectName("ConfirmPasswordEdit");
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(QStringLiteral("Password, once more"));
    label->setBuddy(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    QByteArray utf8 = field->text().toUtf8();
    if (accepted) typed.Assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    SecureWipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    field->clear();
    return accepted;
}

}  // namespace nyx
