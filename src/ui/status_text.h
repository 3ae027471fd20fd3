#pragma once

#include <QLabel>

namespace nyx {

// A line of text that tells the result of what the user did last: the status bar's message,
// the Find bar's result.
class TStatusText final : public QLabel {
  public:
    TStatusText(const QString& name, QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return text_; }

  private:
    QString text_;
};

}  // namespace nyx
