#pragma once

#include <QPlainTextEdit>
#include <string>

#include "fileops/reporter.h"

namespace nyx {

class TStatusText;

// The Log tab (MemoLog): every message with its time, the last one also in the status bar.
class TLogView final : public QPlainTextEdit, public IReporter {
  public:
    TLogView(TStatusText& status, QWidget* parent = nullptr);

    // A time-stamped line; the status bar shows the text alone.
    void LogMessage(const std::string& text);
    // As LogMessage, followed by a separator line.
    void LogNote(const std::string& text);
    // Shown in the status bar only.
    void SetStatus(const QString& text);
    void ClearStatus();
    const QString& Status() const;

    void Report(const Message& message) override;

  private:
    TStatusText& status_;
};

}  // namespace nyx
