#include "ui/log_view.h"

#include <QTime>

#include "text/utf8.h"
#include "ui/qt_text.h"
#include "ui/status_text.h"
#include "ui/translations.h"

namespace nyx {

TLogView::TLogView(TStatusText& status, QWidget* parent) : QPlainTextEdit(parent), status_(status) {
    setObjectName("MemoLog");
    setAccessibleName("Log");
    setReadOnly(true);
    // The keyboard can move through the log and select from it; the caret shows where it is.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long lines (full paths) wrap, so the whole message can be read without scrolling.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void TLogView::LogMessage(const std::string& text) {
    // File names may hold line breaks or escape sequences: shown escaped, never raw.
    const QString line = Utf8(PrintableText(text));
    appendPlainText(QTime::currentTime().toString("hh:mm:ss") + " - " + line);
    status_.SetText(line);
}

void TLogView::LogNote(const std::string& text) {
    LogMessage(text);
    appendPlainText(QTime::currentTime().toString("hh:mm:ss") + " " + QString(55, '-') + " ");
}

void TLogView::SetStatus(const QString& text) {
    status_.SetText(text);
}

void TLogView::ClearStatus() {
    status_.SetText(QString());
}

const QString& TLogView::Status() const {
    return status_.Text();
}

// Each line in the window's language, where the message says how.
void TLogView::Report(const Message& message) {
    for (std::size_t i = 0; i < message.lines.size(); ++i) {
        const bool last = i + 1 == message.lines.size();
        const std::string line = Translated(message.PhraseOf(i));
        if (last && message.separator_after) {
            LogNote(line);
        } else {
            LogMessage(line);
        }
    }
}

}  // namespace nyx
