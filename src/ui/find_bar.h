#pragma once

#include <QTextBlock>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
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
    Q_OBJECT

  public:
    TFindBar(QPlainTextEdit& editor, QWidget* parent);

    // Shows the bar with the editor's selection (one line of it) as the text to find.
    void Open();
    void Close();
    // Opens the bar with its replace row: Replace replaces the match selected and finds the
    // next, Replace All every match at once (one step to undo).
    void OpenReplace();
    void ReplaceOne();
    void ReplaceAll();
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
    void ShowReplaceRow(bool shown);
    Qt::CaseSensitivity Case() const;
    // Where needle_ is in text from from on (backward: at or before from) as the options say
    // (case, whole words); -1 when nowhere.
    int MatchIn(const QString& text, int from, bool backward) const;
    bool SelectionMatches() const;
    void StartFind(bool backward);
    void ContinueFind(int generation);
    // Counts the matches of needle_ in the whole text, in slices.
    void StartCount();
    void ContinueCount(int generation);
    void ShowCount();

    QPlainTextEdit& editor_;
    QLineEdit* field_ = nullptr;
    TStatusText* status_ = nullptr;
    QCheckBox* match_case_ = nullptr;
    QCheckBox* whole_words_ = nullptr;
    QLabel* replace_label_ = nullptr;
    QLineEdit* replace_field_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* replace_all_ = nullptr;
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
