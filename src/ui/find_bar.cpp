/*
 * Searches, counts and replaces text block by block, with needle_ holding the text that the
 * current search and count work on. Typing, the buttons, the options and Enter lead to StartFind,
 * which notes the starting point, begins a count if the text is new, and runs ContinueFind; both
 * loops re-post themselves through a zero timer when their slice is used up. MatchIn is the one
 * place that decides what a match is, so finding, counting and replacing agree. Clearing needle_
 * is how the code asks for a fresh count at the next search. Replace All is not sliced: it cancels
 * both loops and runs in one go.
 */
#include "ui/find_bar.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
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
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* label = new QLabel(tr("Find:"), this);
    field_ = new QLineEdit(this);
    field_->setObjectName("FindEdit");
    field_->setAccessibleName(tr("Text to find"));
    // This has to come before the loop below, because the button exists among the field's children
    // only once it is enabled.
    field_->setClearButtonEnabled(true);
    // The clear button is a tool button the line edit makes: it gets a name to be read out.
    for (QObject* child : field_->children()) {
        if (auto* clear = qobject_cast<QWidget*>(child)) {
            clear->setAccessibleName(tr("Clear the text to find"));
        }
    }
    label->setBuddy(field_);
    auto* previous = new QPushButton(tr("Previous"), this);
    previous->setObjectName("btnFindPrevious");
    auto* next = new QPushButton(tr("Next"), this);
    next->setObjectName("btnFindNext");
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("btnFindClose");
    status_ = new TStatusText(tr("Matches"), QAccessible::StaticText, this);
    status_->setObjectName("FindStatus");
    match_case_ = new QCheckBox(tr("Match &case"), this);
    match_case_->setObjectName("chkMatchCase");
    whole_words_ = new QCheckBox(tr("&Whole words"), this);
    whole_words_->setObjectName("chkWholeWords");
    layout->addWidget(label, 0, 0);
    layout->addWidget(field_, 0, 1);
    layout->addWidget(previous, 0, 2);
    layout->addWidget(next, 0, 3);
    layout->addWidget(match_case_, 0, 4);
    layout->addWidget(whole_words_, 0, 5);
    layout->addWidget(status_, 0, 6);
    layout->addWidget(close, 0, 7);
    layout->setColumnStretch(1, 1);
    // The replace row, shown by OpenReplace (Ctrl+H).
    replace_label_ = new QLabel(tr("Replace &with:"), this);
    replace_field_ = new QLineEdit(this);
    replace_field_->setObjectName("ReplaceEdit");
    replace_field_->setAccessibleName(tr("Replacement text"));
    replace_label_->setBuddy(replace_field_);
    replace_ = new QPushButton(tr("&Replace"), this);
    replace_->setObjectName("btnReplace");
    replace_all_ = new QPushButton(tr("Replace &All"), this);
    replace_all_->setObjectName("btnReplaceAll");
    layout->addWidget(replace_label_, 1, 0);
    layout->addWidget(replace_field_, 1, 1);
    layout->addWidget(replace_, 1, 2);
    layout->addWidget(replace_all_, 1, 3);
    ShowReplaceRow(false);
    connect(replace_, &QPushButton::clicked, this, &TFindBar::ReplaceOne);
    connect(replace_all_, &QPushButton::clicked, this, &TFindBar::ReplaceAll);
    // Other options are another search: the count starts again.
    for (QCheckBox* option : {match_case_, whole_words_}) {
        // With an empty field StartFind would open the bar and move the focus, hence the early
        // return. Clearing needle_ makes the unchanged text look new, so it is counted again under
        // the new option.
        connect(option, &QCheckBox::toggled, this, [this] {
            if (field_->text().isEmpty()) return;
            needle_.clear();
            StartFind(false);
        });
    }
    connect(next, &QPushButton::clicked, this, &TFindBar::FindNext);
    connect(previous, &QPushButton::clicked, this, &TFindBar::FindPrevious);
    connect(close, &QPushButton::clicked, this, &TFindBar::Close);
    // Typing searches as it goes, from where the current match starts.
    connect(field_, &QLineEdit::textEdited, this, [this] {
        QTextCursor cursor = editor_.textCursor();
        // Collapsing the selection lets a longer text match at the same place: with "fo" selected
        // at 10 to 12, typing another "o" searches from 10, not from 12.
        cursor.setPosition(cursor.selectionStart());
        editor_.setTextCursor(cursor);
        if (field_->text().isEmpty()) {
            // Raising both numbers turns slices already posted to the event loop into no-ops, and
            // the cleared flags make Busy() false at once.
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

void TFindBar::ShowReplaceRow(bool shown) {
    for (QWidget* part :
         {static_cast<QWidget*>(replace_label_), static_cast<QWidget*>(replace_field_),
          static_cast<QWidget*>(replace_), static_cast<QWidget*>(replace_all_)}) {
        part->setVisible(shown);
    }
}

// The order matters: Open hides the replace row, so it can be shown only afterwards.
void TFindBar::OpenReplace() {
    Open();
    ShowReplaceRow(true);
}

Qt::CaseSensitivity TFindBar::Case() const {
    return match_case_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

namespace {

// Combining marks count as part of a word, so a letter followed by a separate accent does not end
// one.
bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QChar('_') || c.isMark();
}

}  // namespace

// needle_ must not be empty: callers step on by its length and would never advance. For whole
// words, a hit with a word character on either side is skipped and the search moves on by one:
// "cat" in "concat cat" hits at 3, is refused because of the "n" before it, and is accepted at 7,
// where the text's end serves as the boundary.
int TFindBar::MatchIn(const QString& text, int from, bool backward) const {
    const int length = static_cast<int>(needle_.size());
    int at = from;
    while (true) {
        if (backward) {
            // A negative start means "counted from the end" to lastIndexOf, so going on from -1
            // would begin again at the last character and might never end.
            if (at < 0) return -1;
            at = static_cast<int>(text.lastIndexOf(needle_, at, Case()));
        } else {
            at = static_cast<int>(text.indexOf(needle_, at, Case()));
        }
        if (at < 0) return -1;
        if (!whole_words_->isChecked()) return at;
        const bool starts = at == 0 || !IsWordCharacter(text.at(at - 1));
        const bool ends = at + length >= text.size() || !IsWordCharacter(text.at(at + length));
        if (starts && ends) return at;
        at = backward ? at - 1 : at + 1;
    }
}

// The lengths are compared as well, since a selection of "cats" also has "cat" at 0 but is not the
// match itself.
bool TFindBar::SelectionMatches() const {
    const QString selected = editor_.textCursor().selectedText();
    return !needle_.isEmpty() && selected.size() == needle_.size() &&
           MatchIn(selected, 0, false) == 0;
}

// The first press may only find a match; the next one replaces it. After insertText the cursor
// stands behind the new text, so the search that follows does not start inside the replacement.
void TFindBar::ReplaceOne() {
    if (field_->text().isEmpty() || editor_.isReadOnly()) return;
    needle_ = field_->text();
    if (SelectionMatches()) {
        QTextCursor cursor = editor_.textCursor();
        cursor.insertText(replace_field_->text());
        editor_.setTextCursor(cursor);
        needle_.clear();  // the count changes
    }
    StartFind(false);
}

void TFindBar::ReplaceAll() {
    // The read-only state is checked here because a QTextCursor changes the document even when the
    // editor refuses typing.
    if (field_->text().isEmpty() || editor_.isReadOnly()) return;
    needle_ = field_->text();
    ++generation_;
    ++count_generation_;
    finding_ = counting_ = false;
    const QString replacement = replace_field_->text();
    QTextCursor edit(editor_.document());
    edit.beginEditBlock();  // one step to undo
    qint64 replaced = 0;
    for (QTextBlock block = editor_.document()->firstBlock(); block.isValid();
         block = block.next()) {
        // Matches are looked up in this copy, taken before the block is changed, so a replacement
        // that contains the needle is not replaced again.
        const QString text = block.text();
        int shift = 0;  // how far the block's text has moved by replacements before
        for (int at = MatchIn(text, 0, false); at >= 0;
             at = MatchIn(text, at + static_cast<int>(needle_.size()), false)) {
            // Positions found in the copy are corrected by shift: replacing "cat" with "horse" in
            // "cat cat" leaves shift at 2, so the second match, at 4 in the copy, is selected at
            // 6.
            edit.setPosition(block.position() + at + shift);
            edit.setPosition(block.position() + at + shift + static_cast<int>(needle_.size()),
                             QTextCursor::KeepAnchor);
            edit.insertText(replacement);
            shift += static_cast<int>(replacement.size() - needle_.size());
            ++replaced;
        }
    }
    edit.endEditBlock();
    needle_.clear();
    status_->SetText(replaced == 1 ? tr("1 replaced") : tr("%L1 replaced").arg(replaced));
}

void TFindBar::Open() {
    const QString selected = editor_.textCursor().selectedText();
    // selectedText marks a line break with the paragraph separator; a selection over several lines
    // leaves the field's earlier text in place. setText does not emit textEdited, so no search
    // starts here.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        field_->setText(selected);
    status_->SetText(QString());
    ShowReplaceRow(false);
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

// Starting behind the selection (or before it, going backward) is what makes repeated calls move
// from match to match. The count is set up before ContinueFind, which may find a match at once and
// then reports "Counting…".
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
    // Cursor positions run through the whole document, offsets through one block: position 25 in a
    // block that begins at 20 is offset 5.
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
        // The wrap happens within the same pass and uses up no extra block: from the second of
        // three blocks the passes visit 2, 3, 1 and 2 again, which are the four allowed.
        if (!block_.isValid()) {  // past an end: on from the other one
            block_ = backward_ ? document.lastBlock() : document.firstBlock();
            offset_ = backward_ ? block_.length() : 0;
        }
        const QString text = block_.text();
        const int needle_length = static_cast<int>(needle_.size());  // Qt 6 sizes are 64-bit
        // A backward match must end at or before offset_, so its last possible start is offset_
        // less the needle's length: 7 and 3 give 4. A negative result is caught here, as
        // lastIndexOf would count it from the end.
        const int at =
            backward_
                ? (offset_ - needle_length < 0 ? -1 : MatchIn(text, offset_ - needle_length, true))
                : MatchIn(text, offset_, false);
        if (at >= 0) {
            QTextCursor match(editor_.document());
            match.setPosition(block_.position() + at);
            match.setPosition(block_.position() + at + needle_length, QTextCursor::KeepAnchor);
            editor_.setTextCursor(match);
            // Cleared before ShowCount, which stays silent while a search is under way.
            finding_ = false;
            ShowCount();
            return;
        }
        block_ = backward_ ? block_.previous() : block_.next();
        offset_ = backward_ ? (block_.isValid() ? block_.length() : 0) : 0;
        // The time is checked after a block, so each slice makes progress even with a limit of 0,
        // and one very long block is searched whole.
        if (clock.elapsed() >= slice_ms_) {
            status_->SetText(tr("Searching…"));
            QTimer::singleShot(0, this, [this, generation] { ContinueFind(generation); });
            return;
        }
    }
    finding_ = false;
    status_->SetText(tr("Not found"));  // the cursor stays where it was
}

// The count has a number of its own, so pressing Next again for the same text restarts the search
// but lets a running count go on.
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
        // Stepping by the needle's length counts matches that do not overlap, as Replace All
        // replaces them: "aa" in "aaaa" gives 2.
        for (int at = MatchIn(text, 0, false); at >= 0;
             at = MatchIn(text, at + static_cast<int>(needle_.size()), false)) {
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
    // A count that ends first must not overwrite the search's own status; the search calls this
    // again when it finds a match.
    if (finding_) return;
    if (counting_) {
        status_->SetText(tr("Counting…"));
        return;
    }
    if (count_ == 0) {
        status_->SetText(tr("Not found"));
        return;
    }
    status_->SetText(count_ == 1 ? tr("1 match") : tr("%L1 matches").arg(count_));
}

// Returning true keeps Escape and Enter from the field and from whatever would handle them after
// it.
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
