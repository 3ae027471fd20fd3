#include "ui/password_panel.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "base/secure_wipe.h"
#include "password/passphrase.h"
#include "password/password_rules.h"
#include "password/password_strength.h"
#include "ui/button_pictures.h"
#include "ui/dialogs.h"
#include "ui/password_edit.h"
#include "ui/qt_text.h"
#include "ui/strength_meter.h"
#include "ui/translations.h"

namespace nyx {

TIdleClock::TIdleClock(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        emit Idle();
        if (IsOn()) timer_.start(interval_ms_);
    });
    qApp->installEventFilter(this);
}

void TIdleClock::SetInterval(int milliseconds) {
    interval_ms_ = std::max(0, milliseconds);
    if (IsOn()) {
        timer_.start(interval_ms_);
    } else {
        timer_.stop();
    }
}

bool TIdleClock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            // The clock starts again.
            if (timer_.isActive()) timer_.start(interval_ms_);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

TPasswordPanel::TPasswordPanel(IDialogs& dialogs, Log log, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), log_(std::move(log)) {
    setObjectName("Panel1");
    setFixedHeight(50);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 1, 1, 1);
    grid->setVerticalSpacing(0);
    pwEdit_ = new TPasswordEdit(this);
    pwEdit_->setObjectName("pwEdit");
    pwEdit_->setToolTip(tr("Password"));
    pwEdit_->setAccessibleName(tr("Password"));
    pwEdit_->SetPlaceholderText(tr("password or passphrase"));
    pwEdit_->setMinimumWidth(140);  // room for the window on a small screen at a large scale
    pwEdit_->setMaximumWidth(320);
    connect(pwEdit_, &TPasswordEdit::Changed, this, &TPasswordPanel::Changed);
    connect(pwEdit_, &TPasswordEdit::Returned, this, &TPasswordPanel::Returned);
    auto* label = new QLabel(tr("&Password:"), this);
    label->setObjectName("lblPassword");
    label->setBuddy(pwEdit_);
    // A typo in the password cannot be detected later, so the user may look at it; the two
    // states have pictures of their own.
    reveal_ = new QToolButton(this);
    reveal_->setObjectName("btnShowPassword");
    reveal_->setCheckable(true);
    reveal_->setAutoRaise(true);
    reveal_->setFocusPolicy(Qt::TabFocus);
    const auto show_state = [this](bool shown) {
        pwEdit_->SetShown(shown);
        reveal_->setIcon(ButtonIcon(shown ? Picture::EyeCrossed : Picture::Eye, palette()));
        const QString what = shown ? tr("Hide password") : tr("Show password");
        reveal_->setToolTip(what);
        reveal_->setAccessibleName(what);
    };
    show_state(false);
    connect(reveal_, &QToolButton::toggled, this, show_state);
    auto* generate = new QToolButton(this);
    generate->setObjectName("btnGenerate");
    generate->setText(tr("&Generate"));
    generate->setToolTip(tr("Fill in a new random passphrase of six words"));
    generate->setAccessibleName(tr("Generate a passphrase"));
    // The window decides whether a passphrase may be made now (not during a batch).
    connect(generate, &QToolButton::clicked, this, &TPasswordPanel::GenerateClicked);
    strength_meter_ = new TStrengthMeter(this);
    auto* btnExit = new QPushButton(ButtonIcon(Picture::Cross, palette()), tr("Close"), this);
    btnExit->setObjectName("btnExit");
    btnExit->setIconSize(ButtonPictureSize(Picture::Cross));
    btnExit->setAccessibleName(tr("Close"));
    btnExit->setFixedSize(99, 48);
    connect(btnExit, &QPushButton::clicked, this, &TPasswordPanel::CloseClicked);
    grid->addWidget(label, 0, 0);
    grid->addWidget(pwEdit_, 0, 1);
    grid->addWidget(reveal_, 0, 2);
    grid->addWidget(generate, 0, 3);
    grid->addWidget(strength_meter_, 1, 1, 1, 4);
    grid->setColumnStretch(4, 1);
    grid->addWidget(btnExit, 0, 5, 2, 1);
    setTabOrder(pwEdit_, reveal_);
    setTabOrder(reveal_, generate);
    setTabOrder(generate, btnExit);
}

Secret TPasswordPanel::Password() const {
    return pwEdit_->Password();
}

bool TPasswordPanel::IsEmpty() const {
    return pwEdit_->IsEmpty();
}

bool TPasswordPanel::PasswordMissing() {
    if (!IsBlankPassword(Password().view())) return false;
    dialogs_.Inform(window(), tr("Please enter a password"));
    if (pwEdit_->isEnabled()) pwEdit_->setFocus();
    return true;
}

bool TPasswordPanel::ConfirmPassword() {
    if (confirmed_) return true;
    Secret typed;
    // The confirmation repeats any warning about the password's strength; going on stays the
    // user's choice.
    const auto warning = WeakPasswordPhrase(Password(), hidden_names_);
    if (!dialogs_.RetypePassword(window(), warning ? Utf8(Translated(*warning)) : QString(),
                                 typed)) {
        return false;
    }
    if (!(typed == Password())) {
        dialogs_.Inform(window(), tr("The passwords do not match."));
        return false;
    }
    confirmed_ = true;
    return true;
}

void TPasswordPanel::Changed() {
    confirmed_ = false;  // a new password has to be confirmed anew
    UpdateStrength();
    if (!lock_warning_given_ && SecretMemoryLockFailed()) {
        lock_warning_given_ = true;
        log_(Translated(SecretMemoryNotLocked()));
    }
}

void TPasswordPanel::UpdateStrength() {
    strength_meter_->Show(EstimatePasswordStrength(Password(), hidden_names_), pwEdit_->IsEmpty());
}

void TPasswordPanel::Generate() {
    const Secret passphrase = GeneratePassphrase();
    // Used only once the user has typed it from what they wrote down: that typing was the
    // confirmation. Cancelled, the field keeps what it had.
    if (!dialogs_.ShowPassphrase(window(), passphrase)) return;
    pwEdit_->SetPassword(passphrase);
    confirmed_ = true;
}

void TPasswordPanel::Forget() {
    pwEdit_->Clear();
    reveal_->setChecked(false);
    confirmed_ = false;
}

void TPasswordPanel::SetHiddenNames(bool hidden) {
    const bool stricter = hidden && !hidden_names_;
    hidden_names_ = hidden;
    UpdateStrength();
    if (!stricter || !confirmed_ || pwEdit_->IsEmpty()) return;
    // Hidden names are guessed faster: a password confirmed as good enough for containers may
    // not be. The next encryption asks again, repeating the warning.
    if (const auto warning = WeakPasswordPhrase(Password(), true)) {
        confirmed_ = false;
        log_(ToUtf8(tr("%1 (with hidden names)").arg(Utf8(Translated(*warning)))));
    }
}

void TPasswordPanel::SetReadOnly(bool read_only) {
    pwEdit_->SetReadOnly(read_only);
}

}  // namespace nyx
