/*
 * Draws a password's strength as a bar beside a line of text. Show turns the estimate into three
 * stored values, fill_, colour_ and text_; paintEvent draws the bar from the first two, and
 * ShowText fits the third into the label. The label holds a possibly shortened copy, so text_ is
 * the source for each new fitting, for the tooltip and for Text().
 */
#include "ui/strength_meter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "ui/qt_text.h"
#include "ui/translations.h"

namespace nyx {
namespace {

constexpr int kBarWidth = 60;

// The weak flag picks the pair of colours and bits the shade: 45 bits are orange when weak and
// yellow-green when not.
QColor ColourFor(double bits, bool weak) {
    if (weak) return bits < 30 ? QColor(200, 40, 40) : QColor(220, 120, 30);
    return bits < 90 ? QColor(120, 170, 40) : QColor(40, 150, 60);
}

}  // namespace

TStrengthMeter::TStrengthMeter(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setObjectName("StrengthMeter");
    label_->setObjectName("StrengthText");
    auto* layout = new QHBoxLayout(this);
    // The bar is painted, not laid out, so the margin keeps the label clear of it.
    layout->setContentsMargins(kBarWidth + 6, 0, 0, 0);
    layout->addWidget(label_);
    QFont small = label_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label_->setFont(small);
    // The text never asks for width: a long one (a small screen at a large scale) is shortened
    // with an ellipsis, whole in the tooltip and for a screen reader, rather than widening the
    // window past the screen.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAccessibleName(tr("Password strength"));
}

void TStrengthMeter::Show(const PasswordStrength& strength, bool empty) {
    if (empty) {
        // At 0 paintEvent draws the grey track alone, so the colour left from before does not
        // matter.
        fill_ = 0;
        text_.clear();
    } else {
        // The lower limit keeps a sliver visible: 2 bits fill 3 of the 60 pixels, 50 bits fill 30,
        // and 100 or more fill them all.
        fill_ = std::clamp(strength.bits / 100.0, 0.05, 1.0);
        colour_ = ColourFor(strength.bits, strength.weak);
        text_ = tr("%1: %2 on one graphics card")
                    .arg(StrengthWord(strength.word),
                         Utf8(Translated(GuessingTimePhrase(strength.seconds_on_a_gpu))));
    }
    setAccessibleDescription(text_);
    setToolTip(text_);
    ShowText();
    update();
}

// The estimate's word ("very weak" ... "very strong") in the user's language.
QString TStrengthMeter::StrengthWord(const char* word) {
    static const char* const kWords[] = {QT_TR_NOOP("very weak"), QT_TR_NOOP("weak"),
                                         QT_TR_NOOP("fair"), QT_TR_NOOP("strong"),
                                         QT_TR_NOOP("very strong")};
    // Compared by content, since the word may be another copy of the literal. An unknown word is
    // shown untranslated.
    for (const char* known : kWords) {
        if (std::strcmp(known, word) == 0) return tr(known);
    }
    return QString::fromUtf8(word);
}

QString TStrengthMeter::Text() const {
    return text_;
}

void TStrengthMeter::ShowText() {
    label_->setText(
        label_->fontMetrics().elidedText(text_, Qt::ElideRight, std::max(0, label_->width())));
}

void TStrengthMeter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Shortened afresh from text_, so a wider label gets its words back.
    ShowText();
}

void TStrengthMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int height = 6;
    const QRect bar(0, (this->height() - height) / 2, kBarWidth, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Mid));
    painter.drawRoundedRect(bar, 2, 2);
    if (fill_ > 0) {
        painter.setBrush(colour_);
        painter.drawRoundedRect(
            QRect(bar.left(), bar.top(), static_cast<int>(bar.width() * fill_), bar.height()), 2,
            2);
    }
}

}  // namespace nyx
