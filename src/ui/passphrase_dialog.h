#pragma once

#include <QDialog>

#include "base/secret.h"

class QLabel;
class QPushButton;

namespace nyx {

class TPasswordEdit;

// Shows a new passphrase so that it can be written down, whole at any scale and screen size:
// the texts wrap, the phrase is large, monospaced and wraps between its words, and the dialog
// never grows wider than the screen. Before the passphrase is used, the user types it once
// (from what they wrote down); OK stays disabled until the two agree. The phrase can be read
// and moved through with the keyboard (and a screen reader), but not selected with the mouse:
// that would hand it to the X selection, where any program may read it.
class TPassphraseDialog final : public QDialog {
    Q_OBJECT

  public:
    TPassphraseDialog(const Secret& passphrase, QWidget* parent = nullptr);
    ~TPassphraseDialog() override;

    // True once the typed text is the passphrase.
    bool Matches() const;

  private:
    void Check();

    Secret passphrase_;
    QLabel* phrase_ = nullptr;
    TPasswordEdit* typed_ = nullptr;
    QLabel* verdict_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace nyx
