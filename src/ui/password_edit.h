#pragma once

#include <QWidget>
#include <cstddef>

#include "base/secret.h"

namespace nyx {

// The password field. A line edit would keep the password in QStrings it never wipes, in an
// undo history with a record for every key typed, and (while the password is shown) hand it to
// the clipboard and the X PRIMARY selection. This field keeps it in one Secret only, and offers
// typing, pasting, moving the cursor, deleting and replacing everything (Ctrl+A), and nothing
// else: no undo, no copy, cut or drag, no selection for another program to take.
class TPasswordEdit final : public QWidget {
    Q_OBJECT

  public:
    explicit TPasswordEdit(QWidget* parent = nullptr);

    // A copy of the password (UTF-8, exactly as typed) for one operation.
    Secret Password() const { return password_.Clone(); }
    bool IsEmpty() const { return password_.empty(); }
    // The number of characters, for tests and the strength meter.
    std::size_t Length() const;
    // Wipes the password.
    void Clear();
    void SetPassword(const Secret& password);

    void SetShown(bool shown);
    bool IsShown() const { return shown_; }
    void SetReadOnly(bool read_only);
    bool IsReadOnly() const { return read_only_; }
    void SetPlaceholderText(const QString& text);
    // Where the cursor is, in characters, and whether Ctrl+A marked everything: what a screen
    // reader is told besides the length (never the text).
    std::size_t CursorPosition() const { return cursor_; }
    void SetCursorPosition(std::size_t position);
    bool IsAllMarked() const { return all_marked_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    // The password changed (typed, pasted, deleted, cleared or set).
    void Changed();
    // Enter was pressed in the field.
    void Returned();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Replaces the characters [from, to) with text (UTF-8); the cursor follows the new text.
    void Replace(std::size_t from, std::size_t to, std::string_view text);
    void Insert(std::string_view text);
    void PasteFromClipboard();
    // Byte offset of the character at index.
    std::size_t ByteOffset(std::size_t index) const;
    QRect TextArea() const;
    // Tells assistive technology what changed, in masked characters.
    void AnnounceChange(std::size_t at, std::size_t removed, std::size_t inserted);
    void AnnounceCursor();

    Secret password_;
    std::size_t cursor_ = 0;   // in characters
    bool all_marked_ = false;  // Ctrl+A: the next key replaces or deletes everything
    bool shown_ = false;
    bool read_only_ = false;
    QString placeholder_;
};

}  // namespace nyx
