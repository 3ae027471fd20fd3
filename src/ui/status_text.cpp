/*
 * Shows a status message in a label and keeps it readable by assistive technology. TStatusText
 * holds the message in text_, and SetText updates it, the visible label and then two accessibility
 * events. The factory, installed when the first label is built, answers Qt's request for such a
 * label with a StatusTextAccessible, which keeps no copy but reads text_ back through Label().
 */
#include "ui/status_text.h"

#include <QAccessibleWidget>

#include "ui/accessible_text.h"

namespace nyx {
namespace {

class StatusTextAccessible final : public QAccessibleWidget, public TReadOnlyTextParts {
  public:
    explicit StatusTextAccessible(TStatusText* label) : QAccessibleWidget(label, label->Role()) {}

    // The result travels as void*, so the cast must pick the text base first: with two bases its
    // address can differ from this.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Value:
            case QAccessible::Description:
                return Label().Text();
            default:
                return QAccessibleWidget::text(kind);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString& all = Label().Text();
        // A negative end, or one past the text, means up to the end. It is settled before start,
        // whose upper limit it is: for "Saved", (2, -1) gives "ved" and (9, 3) gives an empty
        // string.
        if (end < 0 || end > all.size()) end = static_cast<int>(all.size());
        start = std::clamp(start, 0, end);
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Label().Text().size()); }

  private:
    const TStatusText& Label() const { return *static_cast<const TStatusText*>(widget()); }
};

QAccessibleInterface* StatusTextAccessibleFactory(const QString&, QObject* object) {
    if (auto* label = qobject_cast<TStatusText*>(object)) return new StatusTextAccessible(label);
    return nullptr;
}

}  // namespace

TStatusText::TStatusText(const QString& name, QAccessible::Role role, QWidget* parent)
    : QLabel(parent), role_(role) {
    static const bool factory_installed = [] {
        QAccessible::installFactory(StatusTextAccessibleFactory);
        return true;
    }();
    (void)factory_installed;
    setAccessibleName(name);
    setTextFormat(Qt::PlainText);
}

void TStatusText::SetText(const QString& text) {
    // The same message set twice is announced once.
    if (text == text_) return;
    const QString old = text_;
    // Stored before the events go out, so that a reader answering one of them already gets the new
    // text.
    text_ = text;
    setText(text);
    // The text's change, as a screen reader follows text, and the description that carries it.
    QAccessibleTextUpdateEvent update(this, 0, old, text_);
    QAccessible::updateAccessibility(&update);
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

}  // namespace nyx
