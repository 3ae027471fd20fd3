#pragma once

#include <QApplication>

namespace nyx {

class IDialogs;

// The application object: an exception that leaves an event handler is shown in an error box
// that lets the user go on or end the program; EAbort ends an operation silently.
class TNyxApplication final : public QApplication {
  public:
    TNyxApplication(int& argc, char** argv);
    void SetDialogs(IDialogs* dialogs) { dialogs_ = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    IDialogs* dialogs_ = nullptr;
};

}  // namespace nyx
