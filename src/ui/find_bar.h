#pragma once

#include <QTextBlock>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace nyx {

class TStatusText;

// The editor's Find bar: Ctrl+F opens it, Enter and F3 find the next match, Shift+Enter and
// Shift+F3 the previous one (wrapping at the ends), Escape closes it and returns to the text.
// It never holds the window for long: a search runs in slices of a few milliseconds, with the
// window's events between them, and a newer search (another key typed) replaces an older one.
// Beside the field it shows how many matches the text holds, counted the same way.
class TFindBar final : public QWidget {
  public:
    TFindBar(QPlainTextEdit& editor, QWidget* parent);

    // Shows the bar with the editor's selection (one line of it) as the text to find.
    void Open();
    void Close();
    // Opens the bar when nothing has been searched for yet; otherwise selects the next (or the
    // previous) match, or says "Not found" and leaves the cursor where it was.
    void FindNext();
    void FindPrevious();
    // True while a search or the count is still under way.
    bool Busy() const { return finding_ || counting_; }
    // How long a slice of searching may take before the window's events run (for tests).
    void SetSliceMilliseconds(qint64 ms) { slice_ms_ = ms; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StartFind(bool backward);
    void ContinueFind(int generation);
    // Counts the matches of needle_ in the whole text, in slices.
    void StartCount();
    void ContinueCount(int generation);
    void ShowCount();

    QPlainTextEdit& editor_;
    QLineEdit* field_ = nullptr;
    TStatusText* status_ = nullptr;
    QString needle_;
    qint64 slice_ms_ = 15;
    int generation_ = 0;  // of the newest search; older slices end when they see another

    bool finding_ = false;
    bool backward_ = false;
    QTextBlock block_;  // where the search goes on
    int offset_ = 0;    // within block_: where forward search starts, backward search ends
    int blocks_left_ = 0;

    bool counting_ = false;
    int count_generation_ = 0;
    QTextBlock count_block_;
    qint64 count_ = 0;
};

}  // namespace nyx
