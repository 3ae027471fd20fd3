#pragma once

#include <QDialog>

namespace nyx {

// "About Nyxpad L": created once, hidden; shown without blocking the main window.
class TAboutForm final : public QDialog {
  public:
    explicit TAboutForm(QWidget* parent = nullptr);
    void btnCloseClick() { close(); }

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace nyx
