#include "ui/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace nyx {

TFindBar::TFindBar(QPlainTextEdit& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("FindBar");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* label = new QLabel(QStringLiteral("Find:"), this);
    field_ = new QLineEdit(this);
    field_->setObjectName("FindEdit");
    field_->setAccessibleName(QStringLiteral("Text to find"));
    field_->setClearButtonEnabled(true);
    label->setBuddy(field_);
    auto* previous = new QPushButton(QStringLiteral("Previous"), this);
    previous->setObjectName("btnFindPrevious");
    auto* next = new QPushButton(QStringLiteral("Next"), this);
    next->setObjectName("btnFindNext");
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName("btnFindClose");
    status_ = new QLabel(this);
    status_->setObjectName("FindStatus");
    layout->addWidget(label);
    layout->addWidget(field_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(status_);
    layout->addWidget(close);
    connect(next, &QPushButton::clicked, this, &TFindBar::FindNext);
    connect(previous, &QPushButton::clicked, this, &TFindBar::FindPrevious);
    connect(close, &QPushButton::clicked, this, &TFindBar::Close);
    // Typing searches as it goes, from where the current match starts.
    connect(field_, &QLineEdit::textEdited, this, [this] {
        QTextCursor cursor = editor_.textCursor();
        cursor.setPosition(cursor.selectionStart());
        editor_.setTextCursor(cursor);
        if (!field_->text().isEmpty()) Find(false);
    });
    field_->installEventFilter(this);
    hide();
}

void TFindBar::Open() {
    const QString selected = editor_.textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        field_->setText(selected);
    status_->clear();
    show();
    field_->setFocus();
    field_->selectAll();
}

void TFindBar::Close() {
    hide();
    editor_.setFocus();
}

bool TFindBar::FindNext() {
    return Find(false);
}

bool TFindBar::FindPrevious() {
    return Find(true);
}

bool TFindBar::Find(bool backward) {
    if (field_->text().isEmpty()) {
        Open();
        return false;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = editor_.find(field_->text(), flags);
    if (!found) {  // wrap around to the other end and try once more
        const QTextCursor before = editor_.textCursor();
        QTextCursor cursor = before;
        cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        editor_.setTextCursor(cursor);
        found = editor_.find(field_->text(), flags);
        if (!found) editor_.setTextCursor(before);
    }
    status_->setText(found ? QString() : QStringLiteral("Not found"));
    return found;
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace nyx
