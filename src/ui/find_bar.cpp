#include "ui/find_bar.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include "ui/status_text.h"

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
    // The clear button is a tool button the line edit makes: it gets a name to be read out.
    for (QObject* child : field_->children()) {
        if (auto* clear = qobject_cast<QWidget*>(child)) {
            clear->setAccessibleName(QStringLiteral("Clear the text to find"));
        }
    }
    label->setBuddy(field_);
    auto* previous = new QPushButton(QStringLiteral("Previous"), this);
    previous->setObjectName("btnFindPrevious");
    auto* next = new QPushButton(QStringLiteral("Next"), this);
    next->setObjectName("btnFindNext");
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName("btnFindClose");
    status_ = new TStatusText(QStringLiteral("Matches"), QAccessible::StaticText, this);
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
        if (field_->text().isEmpty()) {
            ++generation_;
            ++count_generation_;
            finding_ = counting_ = false;
            needle_.clear();
            status_->SetText(QString());
            return;
        }
        StartFind(false);
    });
    field_->installEventFilter(this);
    hide();
}

void TFindBar::Open() {
    const QString selected = editor_.textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        field_->setText(selected);
    status_->SetText(QString());
    show();
    field_->setFocus();
    field_->selectAll();
}

void TFindBar::Close() {
    ++generation_;  // whatever is still being searched is no longer wanted
    ++count_generation_;
    finding_ = counting_ = false;
    needle_.clear();
    hide();
    editor_.setFocus();
}

void TFindBar::FindNext() {
    StartFind(false);
}

void TFindBar::FindPrevious() {
    StartFind(true);
}

void TFindBar::StartFind(bool backward) {
    if (field_->text().isEmpty()) {
        Open();
        return;
    }
    const bool new_text = field_->text() != needle_;
    needle_ = field_->text();
    const int generation = ++generation_;
    const QTextCursor cursor = editor_.textCursor();
    const QTextDocument& document = *editor_.document();
    const int from = backward ? cursor.selectionStart() : cursor.selectionEnd();
    block_ = document.findBlock(from);
    offset_ = from - block_.position();
    backward_ = backward;
    // Every block once, and the starting one a second time from its other end.
    blocks_left_ = document.blockCount() + 1;
    finding_ = true;
    if (new_text) StartCount();
    ContinueFind(generation);
}

void TFindBar::ContinueFind(int generation) {
    if (generation != generation_ || !finding_) return;
    const QTextDocument& document = *editor_.document();
    QElapsedTimer clock;
    clock.start();
    while (blocks_left_-- > 0) {
        if (!block_.isValid()) {  // past an end: on from the other one
            block_ = backward_ ? document.lastBlock() : document.firstBlock();
            offset_ = backward_ ? block_.length() : 0;
        }
        const QString text = block_.text();
        const int needle_length = static_cast<int>(needle_.size());  // Qt 6 sizes are 64-bit
        const int at = static_cast<int>(
            backward_
                ? (offset_ - needle_length < 0
                       ? -1
                       : text.lastIndexOf(needle_, offset_ - needle_length, Qt::CaseInsensitive))
                : text.indexOf(needle_, offset_, Qt::CaseInsensitive));
        if (at >= 0) {
            QTextCursor match(editor_.document());
            match.setPosition(block_.position() + at);
            match.setPosition(block_.position() + at + needle_length, QTextCursor::KeepAnchor);
            editor_.setTextCursor(match);
            finding_ = false;
            ShowCount();
            return;
        }
        block_ = backward_ ? block_.previous() : block_.next();
        offset_ = backward_ ? (block_.isValid() ? block_.length() : 0) : 0;
        if (clock.elapsed() >= slice_ms_) {
            status_->SetText(QStringLiteral("Searching…"));
            QTimer::singleShot(0, this, [this, generation] { ContinueFind(generation); });
            return;
        }
    }
    finding_ = false;
    status_->SetText(QStringLiteral("Not found"));  // the cursor stays where it was
}

void TFindBar::StartCount() {
    counting_ = true;
    count_ = 0;
    count_block_ = editor_.document()->firstBlock();
    const int generation = ++count_generation_;
    QTimer::singleShot(0, this, [this, generation] { ContinueCount(generation); });
}

void TFindBar::ContinueCount(int generation) {
    if (generation != count_generation_ || !counting_) return;  // replaced by a newer count
    QElapsedTimer clock;
    clock.start();
    while (count_block_.isValid()) {
        const QString text = count_block_.text();
        for (auto at = text.indexOf(needle_, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(needle_, at + needle_.size(), Qt::CaseInsensitive)) {
            ++count_;
        }
        count_block_ = count_block_.next();
        if (clock.elapsed() >= slice_ms_) {
            QTimer::singleShot(0, this, [this, generation] { ContinueCount(generation); });
            return;
        }
    }
    counting_ = false;
    ShowCount();
}

void TFindBar::ShowCount() {
    if (finding_) return;
    if (counting_) {
        status_->SetText(QStringLiteral("Counting…"));
        return;
    }
    if (count_ == 0) {
        status_->SetText(QStringLiteral("Not found"));
        return;
    }
    status_->SetText(count_ == 1 ? QStringLiteral("1 match")
                                 : QStringLiteral("%L1 matches").arg(count_));
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            StartFind(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace nyx
