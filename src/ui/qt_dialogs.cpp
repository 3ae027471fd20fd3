/*
 * Shows the program's messages, questions and file choosers as modal Qt dialogs; a call returns
 * once the user has answered. Where a method also writes through a reference (the filter index,
 * the retyped password, the line number), a cancelled dialog leaves that variable as it was. The
 * file choosers turn the program's filter strings into Qt's form with QtNameFilters on the way in,
 * and pass the chosen paths through ChosenPaths on the way out, so that names that are not UTF-8
 * can get their bytes back.
 */
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

#include "base/secure_wipe.h"
#include "ui/dialogs.h"
#include "ui/passphrase_dialog.h"
#include "ui/password_edit.h"
#include "ui/qt_text.h"

namespace nyx {

// The filter string alternates labels and patterns, so the loop takes parts in twos:
// "Text|*.txt;*.md|All|*" gives "Text (*.txt *.md)" and "All (*)". The order is kept, which
// OpenFiles needs to turn an index into a filter and back.
QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i < parts.size(); i += 2) {
        // A last label without a pattern matches every file instead of reading past the end of the
        // list.
        const QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString("*");
        filters << parts[i] + " (" + QString(pattern).replace(';', ' ') + ")";
    }
    return filters;
}

// Call this after the title and the layout are set: the title is measured once, here, and the
// layout's type decides how the width is applied.
void WidenForTitle(QWidget& dialog) {
    // The title bar's font is the window manager's; the application's bold font is a fair
    // guess, and room is left for an icon and three buttons.
    QFont font = dialog.font();
    font.setBold(true);
    const int needed = QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + 140;
    // The spacer goes into a new row below the last one and spans all columns, so it forces the
    // total width without moving or stretching one column alone; its height is 0.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // A message box sizes itself from its layout: a spacer of that width does it.
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        // A larger minimum set earlier stays: with 400 set and 320 needed, the result is 400.
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), needed));
    }
}

namespace {

// Qt's own dialog everywhere: it adds nothing to a recent-files list, and the filters read the
// same on every desktop.
void UseQtDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
}

}  // namespace

// filter_index counts from 1 and works both ways: it preselects a filter, and after OK it holds
// the one the user left selected.
QStringList QtDialogs::OpenFiles(QWidget* parent, const QString& filter, int& filter_index,
                                 const QString& folder, bool multiple) {
    QFileDialog dialog(parent, QString(), folder);
    UseQtDialog(dialog);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    // An index outside 1..size, such as 0, leaves the dialog's own first choice.
    if (filter_index >= 1 && filter_index <= filters.size())
        dialog.selectNameFilter(filters[filter_index - 1]);
    if (dialog.exec() != QDialog::Accepted) return {};
    // indexOf gives -1 for a text not in the list, which becomes 0: the value that preselects
    // nothing on the next call.
    filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return ChosenPaths(dialog.selectedFiles());
}

QString QtDialogs::SaveFile(QWidget* parent, const QString& filter, const QString& folder,
                            const QString& proposed_name) {
    QFileDialog dialog(parent, QString(), folder);
    UseQtDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(QtNameFilters(filter));
    dialog.selectFile(proposed_name);
    // Cancelling gives a null string. The check for an empty list also guards first() below, which
    // must not be called on one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ChosenPaths({dialog.selectedFiles().first()}).first();
}

void QtDialogs::Inform(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Nyxpad L"), text, QMessageBox::Ok);
}

void QtDialogs::Warn(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setObjectName("WarningBox");
    WidenForTitle(box);
    box.exec();
}

// True only when the action button itself was clicked. Enter and Escape both lead to the safe
// button, so a key pressed by reflex destroys nothing.
bool QtDialogs::Confirm(QWidget* parent, const Question& question) {
    QMessageBox box(QMessageBox::Warning, question.title, question.text, QMessageBox::NoButton,
                    parent);
    box.setObjectName("ConfirmBox");
    QPushButton* action = box.addButton(question.action, QMessageBox::DestructiveRole);
    QPushButton* safe = box.addButton(question.safe, QMessageBox::RejectRole);
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    WidenForTitle(box);
    box.exec();
    return box.clickedButton() == action;
}

IDialogs::Answer QtDialogs::AskYesNoCancel(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question,
                    QCoreApplication::translate("nyx::QtDialogs", "Unsaved Changes"), question,
                    QMessageBox::NoButton, parent);
    box.setObjectName("SaveChangesBox");
    QPushButton* save = box.addButton(QCoreApplication::translate("nyx::QtDialogs", "&Save"),
                                      QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(
        QCoreApplication::translate("nyx::QtDialogs", "&Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);  // nothing is lost by Enter
    box.setEscapeButton(cancel);
    WidenForTitle(box);
    box.exec();
    if (box.clickedButton() == save) return Answer::Yes;
    if (box.clickedButton() == discard) return Answer::No;
    // Cancel is the fallback: Escape, or closing the box, neither saves nor discards.
    return Answer::Cancel;
}

// True means the user chose to end the program. Neither button has a reject role and no escape
// button is set, so Escape does nothing and the user has to pick one.
bool QtDialogs::ShowError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Nyxpad L"), message,
                    QMessageBox::NoButton, parent);
    box.addButton(QCoreApplication::translate("nyx::QtDialogs", "Continue"),
                  QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QCoreApplication::translate("nyx::QtDialogs", "End Program"),
                                      QMessageBox::DestructiveRole);
    box.exec();
    return box.clickedButton() == quit;
}

// Only collects the second typing; comparing it with the first is the caller's part, as
// ConfirmPassword does. The warning may be empty, and then no caution label is made.
bool QtDialogs::RetypePassword(QWidget* parent, const QString& warning, Secret& typed) {
    QDialog dialog(parent);
    dialog.setObjectName("ConfirmPasswordDialog");
    dialog.setWindowTitle(QCoreApplication::translate("nyx::QtDialogs", "Confirm Password"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(
        QCoreApplication::translate("nyx::QtDialogs", "Type the password once more:"), &dialog);
    auto* field = new TPasswordEdit(&dialog);
    field->setObjectName("ConfirmPasswordEdit");
    field->setAccessibleName(QCoreApplication::translate("nyx::QtDialogs", "Password, once more"));
    label->setBuddy(field);
    if (!warning.isEmpty()) {
        auto* caution = new QLabel(warning, &dialog);
        caution->setObjectName("ConfirmPasswordWarning");
        caution->setWordWrap(true);
        QPalette red = caution->palette();
        red.setColor(QPalette::WindowText, QColor(190, 40, 30));
        caution->setPalette(red);
        // Added before the other widgets, so the caution stands above the prompt.
        layout->addWidget(caution);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    WidenForTitle(dialog);
    // Enter in the field does the same as OK.
    QObject::connect(field, &TPasswordEdit::Returned, &dialog, &QDialog::accept);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The copy has to be taken before Clear(), which wipes the field whether the dialog was
    // accepted or cancelled.
    if (accepted) typed = field->Password();
    field->Clear();
    return accepted;
}

// The spin box keeps the line within 1..last and starts at current. %L1 writes the number with the
// locale's digit grouping, such as 12,345.
bool QtDialogs::AskLineNumber(QWidget* parent, int current, int last, int& chosen) {
    bool ok = false;
    const int line = QInputDialog::getInt(
        parent, QCoreApplication::translate("nyx::QtDialogs", "Go to Line"),
        QCoreApplication::translate("nyx::QtDialogs", "Line (1 to %L1):").arg(last), current, 1,
        last, 1, &ok);
    // getInt returns a number even when cancelled, so only ok tells whether to use it.
    if (ok) chosen = line;
    return ok;
}

bool QtDialogs::ShowPassphrase(QWidget* parent, const Secret& passphrase) {
    TPassphraseDialog dialog(passphrase, parent);
    WidenForTitle(dialog);
    // Both are needed: an accepted dialog whose typed text does not match still counts as a
    // refusal.
    return dialog.exec() == QDialog::Accepted && dialog.Matches();
}

}  // namespace nyx
