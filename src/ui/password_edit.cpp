/*
 * A one-line password field that edits and paints its own text, which it keeps as UTF-8 in a
 * Secret. Positions and lengths count code points, and ByteOffset turns them into byte positions.
 * Typed keys, input method commits and pastes pass through Insert into Replace, which Backspace
 * and Delete call directly. Replace, Clear and SetPassword each update the text, cursor and mark
 * first, then repaint, tell accessibility and emit Changed last, so that listeners see the
 * finished state. The selection covers the whole text or nothing, and screen readers get bullets
 * in place of characters.
 */
#include "ui/password_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "base/secure_wipe.h"
#include "ui/accessible_text.h"

namespace nyx {
namespace {

constexpr QChar kBullet(0x25CF);

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx, so counting the other
// bytes counts characters: é is C3 A9, and only C3 counts.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Overwrites a string that held the password before it is released.
void Wipe(QString& text) {
    if (text.isEmpty()) return;
    text.fill(QChar(0));
    text.clear();
}

// What a screen reader learns of the field: an editable password text (AT-SPI's password-text
// role), its length, the cursor and the selection, with every character a bullet.
class PasswordEditAccessible final : public QAccessibleWidget, public TReadOnlyTextParts {
  public:
    explicit PasswordEditAccessible(TPasswordEdit* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*: with two base classes, the text
        // interface does not lie at the start of the object.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.passwordEdit = true;
        state.editable = !Field().IsReadOnly();
        state.readOnly = Field().IsReadOnly();
        state.focusable = true;
        state.selectableText = false;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        // The value is masked like the text interface's answers; name, description and other kinds
        // come from the widget.
        if (kind == QAccessible::Value) return Masked(0, Length());
        return QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text, const QString&) override {}  // typed, never set from outside

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // Only selection 0 can exist, and it spans the whole text; otherwise both ends stay 0.
        if (index == 0 && Field().IsAllMarked()) *end = Length();
    }
    int selectionCount() const override { return Field().IsAllMarked() ? 1 : 0; }
    int cursorPosition() const override { return static_cast<int>(Field().CursorPosition()); }
    void setCursorPosition(int position) override {
        // A negative position must become 0 before the cast, or it would wrap to a huge number and
        // land at the end. The field itself limits the upper side.
        Field().SetCursorPosition(static_cast<std::size_t>(std::max(0, position)));
    }
    QString text(int start, int end) const override { return Masked(start, end); }
    int characterCount() const override { return Length(); }

  private:
    TPasswordEdit& Field() const { return *static_cast<TPasswordEdit*>(widget()); }
    int Length() const { return static_cast<int>(Field().Length()); }
    // A negative end means the end of the text. With a length of 5, (2, -1) gives three bullets,
    // and (4, 2) gives none because end is raised to start. Start is clamped first, as it is the
    // lower bound for end.
    QString Masked(int start, int end) const {
        start = std::clamp(start, 0, Length());
        end = std::clamp(end < 0 ? Length() : end, start, Length());
        return QString(end - start, kBullet);
    }
};

// Qt offers objects of other classes here too; returning null leaves them to the other factories.
QAccessibleInterface* PasswordEditAccessibleFactory(const QString&, QObject* object) {
    if (auto* field = qobject_cast<TPasswordEdit*>(object)) {
        return new PasswordEditAccessible(field);
    }
    return nullptr;
}

}  // namespace

TPasswordEdit::TPasswordEdit(QWidget* parent) : QWidget(parent) {
    // The static makes the first field install the factory, once for the whole process; later
    // fields skip it.
    static const bool factory_installed = [] {
        QAccessible::installFactory(PasswordEditAccessibleFactory);
        return true;
    }();
    (void)factory_installed;
    setFocusPolicy(Qt::StrongFocus);
    // A plain QWidget gets no input method events without this attribute, and dead keys would be
    // lost.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                        Qt::ImhNoAutoUppercase);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Counts code points, not bytes: "aé" takes three bytes and has length 2.
std::size_t TPasswordEdit::Length() const {
    return static_cast<std::size_t>(std::count_if(password_.view().begin(), password_.view().end(),
                                                  [](char c) { return !IsContinuationByte(c); }));
}

// Finds the byte where character number index begins. In "aéb" (61 C3 A9 62), index 2 passes 61
// and C3, skips A9 and stops at byte 3. An index at or beyond the length gives the size in bytes,
// so the end of the text is a valid position.
std::size_t TPasswordEdit::ByteOffset(std::size_t index) const {
    const std::string_view text = password_.view();
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if (!IsContinuationByte(text[at]) && seen++ == index) break;
    }
    return at;
}

// Replaces the characters from from up to, but not including, to; from must not be greater than
// to. On "aéb", Replace(1, 2, "xy") keeps byte 0, adds xy and then the bytes from 3 on, giving
// "axyb" with the cursor at 3. The text must not point into password_, because it is read again
// for the count after the old bytes are gone.
void TPasswordEdit::Replace(std::size_t from, std::size_t to, std::string_view text) {
    const std::size_t start = ByteOffset(from), end = ByteOffset(to);
    Secret next;
    next.Append(password_.data(), start);
    next.Append(text.data(), text.size());
    next.Append(password_.data() + end, password_.size() - end);
    password_ = std::move(next);  // the old bytes are wiped by the move
    const auto inserted = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
    cursor_ = from + inserted;
    all_marked_ = false;
    update();
    AnnounceChange(from, to - from, inserted);
    emit Changed();
}

// The gate for entered text: read_only_ stops it here, while Clear and SetPassword change a
// read-only field as well. An empty text returns early, so it does not wipe out a marked password.
void TPasswordEdit::Insert(std::string_view text) {
    if (read_only_ || text.empty()) return;
    if (all_marked_) {
        Replace(0, Length(), text);
    } else {
        Replace(cursor_, cursor_, text);
    }
}

void TPasswordEdit::Clear() {
    // Taken before the text goes, since the announcement needs to know how many characters were
    // removed.
    const std::size_t length = Length();
    password_.Clear();
    cursor_ = 0;
    all_marked_ = false;
    update();
    AnnounceChange(0, length, 0);
    emit Changed();
}

// Puts the cursor after the last character; cursor_ then equals the new length and serves as the
// inserted count below.
void TPasswordEdit::SetPassword(const Secret& password) {
    const std::size_t old_length = Length();
    password_ = password.Clone();
    cursor_ = Length();
    all_marked_ = false;
    update();
    AnnounceChange(0, old_length, cursor_);
    emit Changed();
}

void TPasswordEdit::SetCursorPosition(std::size_t position) {
    cursor_ = std::min(position, Length());
    all_marked_ = false;
    update();
    AnnounceCursor();
}

// Reports the removal before the insertion, both at the same position, and then the cursor, so
// cursor_ must already hold its new value. Typing one letter over a marked password of three
// reports three bullets removed at 0, one inserted at 0 and the cursor at 1.
void TPasswordEdit::AnnounceChange(std::size_t at, std::size_t removed, std::size_t inserted) {
    if (removed > 0) {
        QAccessibleTextRemoveEvent event(this, static_cast<int>(at),
                                         QString(static_cast<int>(removed), kBullet));
        QAccessible::updateAccessibility(&event);
    }
    if (inserted > 0) {
        QAccessibleTextInsertEvent event(this, static_cast<int>(at),
                                         QString(static_cast<int>(inserted), kBullet));
        QAccessible::updateAccessibility(&event);
    }
    AnnounceCursor();
}

void TPasswordEdit::AnnounceCursor() {
    QAccessibleTextCursorEvent event(this, static_cast<int>(cursor_));
    QAccessible::updateAccessibility(&event);
}

// Changes only what is painted; a screen reader still gets bullets while the password is shown.
void TPasswordEdit::SetShown(bool shown) {
    shown_ = shown;
    update();
}

void TPasswordEdit::SetReadOnly(bool read_only) {
    read_only_ = read_only;
    update();
}

void TPasswordEdit::SetPlaceholderText(const QString& text) {
    placeholder_ = text;
    update();
}

void TPasswordEdit::PasteFromClipboard() {
    // A password manager's copy: the first line of the clipboard, and nothing kept of it here.
    QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    // For "secret" followed by a line break the index is 6 and six characters are kept. If the
    // clipboard starts with a line break, nothing is left and Insert does nothing.
    const auto line_end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    QByteArray utf8 = (line_end >= 0 ? text.left(line_end) : text).toUtf8();
    Insert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    // Wiped only after Insert has returned, as the view passed to it points into these bytes.
    SecureWipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    Wipe(text);
}

bool TPasswordEdit::event(QEvent* event) {
    // The editing keys are the field's own while it has the focus (it ignores most of them):
    // the Edit menu's shortcuts would otherwise act on the editor's text.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (const QKeySequence::StandardKey standard :
             {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy,
              QKeySequence::Paste, QKeySequence::SelectAll}) {
            if (key->matches(standard)) {
                // Accepting the override makes Qt deliver the key to keyPressEvent as an ordinary
                // press instead of triggering the shortcut.
                event->accept();
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void TPasswordEdit::keyPressEvent(QKeyEvent* event) {
    // A key pressed with Ctrl or Meta is a command, so its text is not inserted further down.
    const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    if (event == QKeySequence::SelectAll) {
        // An empty field is not marked, so a mark implies that there is text to replace.
        all_marked_ = !password_.empty();
        update();
        return;
    }
    if (event == QKeySequence::Paste) {
        PasteFromClipboard();
        return;
    }
    // Copy, cut, undo and redo do nothing here, whether the password is shown or not.
    if (event == QKeySequence::Copy || event == QKeySequence::Cut || event == QKeySequence::Undo ||
        event == QKeySequence::Redo) {
        return;
    }
    const std::size_t length = Length();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Returning without the base class leaves the event accepted, so a surrounding dialog
            // does not also press its default button.
            emit Returned();
            return;
        case Qt::Key_Backspace:
            if (read_only_) return;
            if (all_marked_) {
                Replace(0, length, {});
            } else if (cursor_ > 0) {
                // Removes one whole character, however many bytes it has: with the cursor at 2 in
                // "aé", both bytes of é go.
                Replace(cursor_ - 1, cursor_, {});
            }
            return;
        case Qt::Key_Delete:
            if (read_only_) return;
            if (all_marked_) {
                Replace(0, length, {});
            } else if (cursor_ < length) {
                Replace(cursor_, cursor_ + 1, {});
            }
            return;
        case Qt::Key_Left:
            // With the text marked, Left goes to its start and Right to its end, instead of moving
            // one step from the old cursor.
            cursor_ = all_marked_ ? 0 : (cursor_ > 0 ? cursor_ - 1 : 0);
            all_marked_ = false;
            update();
            AnnounceCursor();
            return;
        case Qt::Key_Right:
            cursor_ = all_marked_ ? length : std::min(cursor_ + 1, length);
            all_marked_ = false;
            update();
            AnnounceCursor();
            return;
        case Qt::Key_Home:
            cursor_ = 0;
            all_marked_ = false;
            update();
            AnnounceCursor();
            return;
        case Qt::Key_End:
            cursor_ = length;
            all_marked_ = false;
            update();
            AnnounceCursor();
            return;
        default:
            break;
    }
    QString text = event->text();
    // Escape, Tab and the like can carry a control character as their text; isPrint keeps these
    // out of the password and lets them reach the base class.
    if (!shortcut && !text.isEmpty() && text.at(0).isPrint()) {
        QByteArray utf8 = text.toUtf8();
        Insert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        SecureWipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
        Wipe(text);
        return;
    }
    Wipe(text);
    QWidget::keyPressEvent(event);  // Tab and the window's shortcuts go on as usual
}

void TPasswordEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Composed characters (dead keys, compose sequences) arrive whole; nothing is previewed.
    QString text = event->commitString();
    QByteArray utf8 = text.toUtf8();
    // An event that carries only a preview has an empty commit string, for which Insert changes
    // nothing.
    Insert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    SecureWipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    Wipe(text);
    event->accept();
}

QVariant TPasswordEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImHints:
            return static_cast<int>(inputMethodHints());
        case Qt::ImEnabled:
            return !read_only_;
        case Qt::ImCursorRectangle:
            return TextArea();
        default:
            return {};  // never the text around the cursor
    }
}

// The area for the text inside the frame, with 3 more pixels left and right. A frame of 1 leaves 4
// pixels at each side and 1 above and below.
QRect TPasswordEdit::TextArea() const {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return rect().adjusted(frame + 3, frame, -frame - 3, -frame);
}

QSize TPasswordEdit::sizeHint() const {
    const QFontMetrics metrics(font());
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Room for 24 letters x; the extra 6 in the width are TextArea's two margins of 3. With an x
    // of 8 pixels and a frame of 1 the width is 200, and a font height of 17 gives 25, raised to
    // 27.
    return {metrics.horizontalAdvance(QLatin1Char('x')) * 24 + 2 * frame + 6,
            std::max(metrics.height() + 2 * frame + 6, 27)};
}

QSize TPasswordEdit::minimumSizeHint() const {
    const QSize hint = sizeHint();
    return {hint.width() / 2, hint.height()};
}

void TPasswordEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    if (read_only_) frame.state |= QStyle::State_ReadOnly;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    const QRect area = TextArea();
    // Scrolled text starts left of the area and would otherwise be painted over the frame.
    painter.setClipRect(area);
    const QFontMetrics metrics(font());
    // Centres ascent and descent together: with top 1, height 25, ascent 14 and descent 4 the
    // baseline is 1 + 35 / 2 = 18.
    const int baseline = area.top() + (area.height() + metrics.ascent() - metrics.descent()) / 2;
    // There is no return here: the code below draws an empty text and still has to paint the
    // cursor of an empty field.
    if (password_.empty()) {
        if (!placeholder_.isEmpty() && !hasFocus()) {
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            painter.drawText(area.left(), baseline, placeholder_);
        }
    }
    // What is drawn: bullets, or (while shown) the characters, in a string wiped right after.
    QString drawn = shown_ ? QString::fromUtf8(password_.data(), static_cast<int>(password_.size()))
                           : QString(static_cast<int>(Length()), kBullet);
    // The cursor stays in view: the text scrolls left when it is longer than the field.
    const int cursor_units =
        shown_
            ? static_cast<int>(
                  QString::fromUtf8(password_.data(), static_cast<int>(ByteOffset(cursor_))).size())
            : static_cast<int>(cursor_);
    // left() counts UTF-16 units, in which a character beyond U+FFFF takes two, so cursor_ fits
    // directly only for bullets. The shown text is converted up to the cursor and measured
    // instead.
    const int cursor_x = metrics.horizontalAdvance(drawn.left(cursor_units));
    // With the cursor at 230 in an area 200 wide, the text moves left by 32 and the cursor lands
    // at 198, just inside the right edge.
    const int scroll = std::max(0, cursor_x - area.width() + 2);
    if (all_marked_) {
        painter.fillRect(QRect(area.left() - scroll, area.top() + 2,
                               metrics.horizontalAdvance(drawn), area.height() - 4),
                         palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(
            palette().color(read_only_ ? QPalette::Disabled : QPalette::Normal, QPalette::Text));
    }
    painter.drawText(area.left() - scroll, baseline, drawn);
    Wipe(drawn);
    if (hasFocus() && !read_only_ && !all_marked_) {
        painter.setPen(palette().color(QPalette::Text));
        const int x = area.left() + cursor_x - scroll;
        painter.drawLine(x, area.top() + 3, x, area.bottom() - 3);
    }
}

// A click puts the cursor at the end of the text wherever it lands; the position of the mouse is
// not used.
void TPasswordEdit::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    all_marked_ = false;
    cursor_ = Length();
    update();
    event->accept();
}

void TPasswordEdit::focusInEvent(QFocusEvent* event) {
    // The cursor and the placeholder depend on the focus, so gaining or losing it needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void TPasswordEdit::focusOutEvent(QFocusEvent* event) {
    // Without this, the first key typed after coming back would replace the whole password.
    all_marked_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void TPasswordEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting also keeps the event from going on to the parent widget.
    event->accept();  // no menu: it would offer copying
}

}  // namespace nyx
