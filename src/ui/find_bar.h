#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace nyx {

// The editor's Find bar: Ctrl+F opens it, Enter and F3 find the next match, Shift+Enter and
// Shift+F3 the previous one (wrapping at the ends), Escape closes it and returns to the text.
class TFindBar final : public QWidget {
  public:
    TFindBar(QPlainTextEdit& editor, QWidget* parent);

    // Shows the bar with the editor's selection (one line of it) as the text to find.
    void Open();
    void Close();
    // False (and "Not found" shown) when the text does not occur; opens the bar when nothing
    // has been searched for yet.
    bool FindNext();
    bool FindPrevious();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool Find(bool backward);

    QPlainTextEdit& editor_;
    QLineEdit* field_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace nyx
