#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "base/secret.h"

class QToolButton;

namespace nyx {

class IDialogs;
class TPasswordEdit;
class TStrengthMeter;

// Input anywhere in the program is activity; after the chosen time without any, Idle() is
// raised. Off until an interval is set; the choice is kept nowhere.
class TIdleClock final : public QObject {
    Q_OBJECT

  public:
    explicit TIdleClock(QObject* parent = nullptr);

    // 0 switches the clock off.
    void SetInterval(int milliseconds);
    int Interval() const { return interval_ms_; }
    bool IsOn() const { return interval_ms_ > 0; }

  signals:
    void Idle();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTimer timer_;
    int interval_ms_ = 0;
};

// The top of the window (Panel1): the password field with its label, the show-password toggle,
// Generate, the strength meter under them, and the Close button on the right. It keeps whether
// the password now in the field was confirmed, and the idle clock.
class TPasswordPanel final : public QWidget {
    Q_OBJECT

  public:
    using Log = std::function<void(const std::string&)>;
    TPasswordPanel(IDialogs& dialogs, Log log, QWidget* parent = nullptr);

    TPasswordEdit& Field() { return *pwEdit_; }
    TIdleClock& IdleClock() { return idle_clock_; }

    // The field's password (UTF-8, exactly as typed); every operation takes its own copy.
    Secret Password() const;
    bool IsEmpty() const;
    // True (after telling the user) when no password has been entered.
    bool PasswordMissing();
    // Asked before originals are destroyed or a note is written under the password: false when
    // the user could not confirm it.
    bool ConfirmPassword();
    // The password proved itself (it opened or saved a note): no confirmation is asked.
    void MarkConfirmed() { confirmed_ = true; }
    bool Confirmed() const { return confirmed_; }
    // Fills the field with a new passphrase and shows it.
    void Generate();
    // Clears the field, hides it again, and forgets the confirmation.
    void Forget();
    // Hidden names ask more of a password: the meter and the warnings follow the option.
    void SetHiddenNames(bool hidden);
    // While a batch runs it has its own copy of the password: an edit would only mislead.
    void SetReadOnly(bool read_only);

  signals:
    // Enter in the field.
    void Returned();
    void GenerateClicked();
    void CloseClicked();

  private:
    void Changed();
    void UpdateStrength();

    IDialogs& dialogs_;
    Log log_;
    TPasswordEdit* pwEdit_ = nullptr;
    QToolButton* reveal_ = nullptr;
    TStrengthMeter* strength_meter_ = nullptr;
    TIdleClock idle_clock_;
    bool hidden_names_ = false;
    // The field's password was typed twice, or opened or saved a note, since it last changed.
    bool confirmed_ = false;
    bool lock_warning_given_ = false;  // said once that the password may reach the swap
};

}  // namespace nyx
