#include "ui/strength_meter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace nyx {
namespace {

constexpr int kBarWidth = 60;

QColor ColourFor(double bits, bool weak) {
    if (weak) return bits < 30 ? QColor(200, 40, 40) : QColor(220, 120, 30);
    return bits < 90 ? QColor(120, 170, 40) : QColor(40, 150, 60);
}

}  // namespace

TStrengthMeter::TStrengthMeter(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setObjectName("StrengthMeter");
    label_->setObjectName("StrengthText");
    auto* layout = new QHBoxLayout(this);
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
        fill_ = 0;
        text_.clear();
    } else {
        fill_ = std::clamp(strength.bits / 100.0, 0.05, 1.0);
        colour_ = ColourFor(strength.bits, strength.weak);
        text_ = tr("%1: %2 on one graphics card")
                    .arg(StrengthWord(strength.word),
                         GuessingTime(DescribeGuessingTime(strength.seconds_on_a_gpu)));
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
    for (const char* known : kWords) {
        if (std::strcmp(known, word) == 0) return tr(known);
    }
    return QString::fromUtf8(word);
}

// The estimate's time ("about 3 hours") in the user's language; English as the estimate says it.
QString TStrengthMeter::GuessingTime(const std::string& english) {
    static const char* const kPhrases[] = {
        QT_TR_NOOP("less than a second"), QT_TR_NOOP("more than a million years"),
        QT_TR_NOOP("about %1 year"),      QT_TR_NOOP("about %1 years"),
        QT_TR_NOOP("about %1 day"),       QT_TR_NOOP("about %1 days"),
        QT_TR_NOOP("about %1 hour"),      QT_TR_NOOP("about %1 hours"),
        QT_TR_NOOP("about %1 minute"),    QT_TR_NOOP("about %1 minutes"),
        QT_TR_NOOP("about %1 second"),    QT_TR_NOOP("about %1 seconds")};
    const QString text = QString::fromStdString(english);
    static const QRegularExpression about(QStringLiteral("^about ([0-9.,]+) ([a-z]+)$"));
    const QRegularExpressionMatch match = about.match(text);
    const QString pattern =
        match.hasMatch() ? QStringLiteral("about %1 ") + match.captured(2) : text;
    for (const char* phrase : kPhrases) {
        if (pattern != QLatin1String(phrase)) continue;
        const QString translated = tr(phrase);
        if (!match.hasMatch()) return translated;
        if (translated == pattern) return text;  // English: the number as the estimate wrote it
        // The number as the user's language writes it (12.000 in German).
        QString number = match.captured(1);
        number.remove(QChar(','));
        const double value = number.toDouble();
        const int decimals = number.contains(QChar('.')) ? 1 : 0;
        return translated.arg(QLocale().toString(value, 'f', decimals));
    }
    return text;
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
