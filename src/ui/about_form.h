#pragma once

#include <QDialog>

namespace nyx {

// "About Nyxpad L": created once, hidden; shown without blocking the main window. Its contents
// scroll when the screen is too small for them, and the window can be resized.
class TAboutForm final : public QDialog {
    Q_OBJECT

  public:
    explicit TAboutForm(QWidget* parent = nullptr);
    void btnCloseClick() { close(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QSize full_size_;  // of its contents, shown whole where the screen allows
};

}  // namespace nyx
