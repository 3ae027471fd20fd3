/*
 * Shows a password's strength as a hand-painted bar beside an ordinary label. Show() turns the
 * estimate into a fill fraction, a colour and a text, then requests a repaint; paintEvent() draws
 * from the stored values and computes no strength itself.
 */
#include "ui/strength_meter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace nyx {
namespace {

constexpr int kBarWidth = 60;

// The weak flag decides the pair of colours and bits the shade within it: weak with 25 bits is
// red, weak with 45 orange, not weak with 70 light green, and 90 or more full green.
QColor ColourFor(double bits, bool weak) {
    if (weak) return bits < 30 ? QColor(200, 40, 40) : QColor(220, 120, 30);
    return bits < 90 ? QColor(120, 170, 40) : QColor(40, 150, 60);
}

}  // namespace

TStrengthMeter::TStrengthMeter(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setObjectName("StrengthMeter");
    label_->setObjectName("StrengthText");
    auto* layout = new QHBoxLayout(this);
    // The left margin of 66 pixels keeps the label clear of the bar, which is no widget and so
    // unknown to the layout.
    layout->setContentsMargins(kBarWidth + 6, 0, 0, 0);
    layout->addWidget(label_);
    QFont small = label_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label_->setFont(small);
    setAccessibleName(QStringLiteral("Password strength"));
}

void TStrengthMeter::Show(const PasswordStrength& strength, bool empty) {
    if (empty) {
        fill_ = 0;
        label_->clear();
    } else {
        // 50 bits fill half the bar, 100 or more all of it. The floor of 0.05 leaves 3 of the 60
        // pixels visible for the poorest password, so it differs from an empty field.
        fill_ = std::clamp(strength.bits / 100.0, 0.05, 1.0);
        colour_ = ColourFor(strength.bits, strength.weak);
        label_->setText(QString::fromUtf8(strength.word) + ": " +
                        QString::fromStdString(DescribeGuessingTime(strength.seconds_on_a_gpu)) +
                        " on one graphics card");
    }
    setAccessibleDescription(label_->text());
    update();
}

QString TStrengthMeter::Text() const {
    return label_->text();
}

void TStrengthMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int height = 6;
    const QRect bar(0, (this->height() - height) / 2, kBarWidth, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Mid));
    painter.drawRoundedRect(bar, 2, 2);
    // With no password just the grey track is drawn, and colour_ may then be unset or left from
    // before.
    if (fill_ > 0) {
        painter.setBrush(colour_);
        painter.drawRoundedRect(
            QRect(bar.left(), bar.top(), static_cast<int>(bar.width() * fill_), bar.height()), 2,
            2);
    }
}

}  // namespace nyx
