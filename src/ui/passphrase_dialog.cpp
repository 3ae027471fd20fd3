/*
 * Shows a new passphrase and makes the user type it back before the dialog can be accepted. Each
 * edit of the typed field emits Changed, which runs Check to update the OK button and the verdict
 * line; both Check and the Return key rely on Matches. The dialog compares against its own clone
 * of the passphrase, so the caller's Secret need not outlive the constructor.
 */
#include "ui/passphrase_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/password_edit.h"

namespace nyx {

TPassphraseDialog::TPassphraseDialog(const Secret& passphrase, QWidget* parent)
    : QDialog(parent), passphrase_(passphrase.Clone()) {
    setObjectName("PassphraseDialog");
    setWindowTitle(tr("New Passphrase"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Write this passphrase down and keep it safe: without it, nothing "
                                "encrypted with it can be opened again."),
                             this);
    intro->setObjectName("PassphraseIntro");
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Large and monospaced, so that every letter can be told apart; it wraps between words.
    QString text = QString::fromUtf8(passphrase.data(), static_cast<int>(passphrase.size()));
    phrase_ = new QLabel(text, this);
    text.fill(QChar(0));
    phrase_->setObjectName("PassphraseText");
    phrase_->setAccessibleName(tr("New passphrase"));
    phrase_->setTextFormat(Qt::PlainText);
    phrase_->setWordWrap(true);
    phrase_->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    phrase_->setFocusPolicy(Qt::StrongFocus);
    QFont large = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    large.setStyleHint(QFont::Monospace);
    large.setFixedPitch(true);
    large.setPointSizeF(font().pointSizeF() * 1.6);
    phrase_->setFont(large);
    phrase_->setAlignment(Qt::AlignCenter);
    phrase_->setFrameShape(QFrame::StyledPanel);
    phrase_->setMargin(8);
    layout->addWidget(phrase_);

    auto* ask = new QLabel(tr("Type it from what you wrote down, to be sure it is "
                              "right. It is used once it matches:"),
                           this);
    ask->setObjectName("PassphraseAsk");
    ask->setWordWrap(true);
    layout->addWidget(ask);
    typed_ = new TPasswordEdit(this);
    typed_->setObjectName("PassphraseTyped");
    typed_->setAccessibleName(tr("The passphrase, typed"));
    typed_->SetShown(true);  // a typo is found by looking
    ask->setBuddy(typed_);
    layout->addWidget(typed_);
    verdict_ = new QLabel(this);
    verdict_->setObjectName("PassphraseVerdict");
    verdict_->setWordWrap(true);
    layout->addWidget(verdict_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(tr("&Use This Passphrase"));
    ok_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(typed_, &TPasswordEdit::Changed, this, &TPassphraseDialog::Check);
    // Return does not go through the OK button, so its disabled state would not stop a wrong text
    // here; the test has to be repeated.
    connect(typed_, &TPasswordEdit::Returned, this, [this] {
        if (Matches()) accept();
    });
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // As wide as the phrase on one line where the screen allows; never wider than the screen,
    // the texts and the phrase wrapping instead.
    const QScreen* where = parent != nullptr ? parent->screen() : screen();
    const int room = where != nullptr ? where->availableGeometry().width() - 40 : 600;
    const int phrase_width = QFontMetrics(large).horizontalAdvance(phrase_->text()) + 60;
    // On a 1920 pixel screen room is 1880, so a phrase measuring 700 gives 760; on a 640 pixel
    // screen room is 600, and the phrase wraps.
    const int width = std::min(room, std::max(phrase_width, 420));
    setMaximumWidth(room);
    // heightForWidth is not positive when the layout has no height that depends on width; the size
    // hint then decides.
    resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    typed_->setFocus();
}

// Clear emits Changed, so Check runs once more from here; that works because the child widgets and
// passphrase_ still exist while this body runs.
TPassphraseDialog::~TPassphraseDialog() {
    phrase_->clear();
    typed_->Clear();
}

bool TPassphraseDialog::Matches() const {
    return typed_->Password() == passphrase_;
}

void TPassphraseDialog::Check() {
    const bool matches = Matches();
    ok_->setEnabled(matches);
    // An empty field gets no verdict, so nobody is told of a mismatch before typing.
    if (typed_->IsEmpty()) {
        verdict_->clear();
    } else {
        verdict_->setText(matches ? tr("It matches.")
                                  : tr("Not yet the same as the passphrase above."));
    }
}

}  // namespace nyx
