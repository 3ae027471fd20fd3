#include "ui/status_text.h"

namespace nyx {

TStatusText::TStatusText(const QString& name, QWidget* parent) : QLabel(parent) {
    setAccessibleName(name);
}

void TStatusText::SetText(const QString& text) {
    text_ = text;
    setText(text);
}

}  // namespace nyx
