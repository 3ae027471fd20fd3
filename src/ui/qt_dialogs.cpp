#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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

QStringList QtDialogs::OpenFiles(QWidget* parent, const QString& filter, int& filter_index,
                                 const QString& folder, bool multiple) {
    QFileDialog dialog(parent, QString(), folder);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    if (filter_index >= 1 && filter_index <= filters.size())
        dialog.selectNameFilter(filters[filter_index - 1]);
    if (dialog.exec() != QDialog::Accepted) return {};
    filter_index = filters.indexOf(dialog.selectedNameFilter()) + 1;
    return dialog.selectedFiles();
}

QString QtDialogs::SaveFile(QWidget* parent, const QString& filter, const QString& folder,
                            const QString& proposed_name) {
    QFileDialog dialog(parent, QString(), folder);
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

}  // namespace nyx
