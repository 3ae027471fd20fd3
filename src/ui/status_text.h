#pragma once

#include <QAccessible>
#include <QLabel>

namespace nyx {

// A line of text that tells the result of what the user did last: the status bar's message,
// the Find bar's result. For a screen reader it keeps its name ("Last message") and role, and
// exposes its current text (as its text, value and description); every change is announced as
// a change of that text and of the description.
class TStatusText final : public QLabel {
    Q_OBJECT

  public:
    TStatusText(const QString& name, QAccessible::Role role, QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    QAccessible::Role Role() const { return role_; }

  private:
    QString text_;
    QAccessible::Role role_;
};

}  // namespace nyx
