#pragma once

#include <QWidget>
#include <string>

#include "password/password_strength.h"

class QLabel;

namespace nyx {

// Under the password field: a bar, a word and the estimated time to guess the password on one
// graphics card ("weak: about 3 hours on one graphics card"), coloured from red to green.
class TStrengthMeter final : public QWidget {
    Q_OBJECT

  public:
    explicit TStrengthMeter(QWidget* parent = nullptr);

    // Nothing is shown for no password.
    void Show(const PasswordStrength& strength, bool empty);
    // The whole text, for tests.
    QString Text() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    static QString StrengthWord(const char* word);
    // The text, shortened to the room there is.
    void ShowText();

    QString text_;
    double fill_ = 0;  // 0..1
    QColor colour_;
    QLabel* label_;
};

}  // namespace nyx
