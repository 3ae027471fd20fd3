#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "support/temp_dir.h"
#include "ui/main_form.h"
#include "ui/password_edit.h"
#include "ui/scripted_dialogs.h"

namespace nyx {

// The real window, shown on Qt's offscreen platform, with its dialogs answered from a script
// and a private trash.
class MainFormTest : public testing::Test {
  protected:
    void SetUp() override {
        form.show();
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }

    template <typename T>
    T* Find(const char* name) {
        T* found = form.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QStringList LogLines() {
        QStringList lines =
            Find<QPlainTextEdit>("MemoLog")->toPlainText().split('\n', Qt::SkipEmptyParts);
        for (QString& l : lines) l = l.mid(11);  // drop "hh:mm:ss - "
        return lines;
    }
    // Types the password into the field; the user will type it the same once more when the
    // window asks for it.
    void TypePassword(const QString& text) {
        Find<TPasswordEdit>("pwEdit")->Clear();
        QTest::keyClicks(Find<TPasswordEdit>("pwEdit"), text);
        dialogs.retyped.assign(1, text.toStdString());
    }
    void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
    void Trigger(const char* name) { Find<QAction>(name)->trigger(); }
    QPlainTextEdit* Editor() { return Find<QPlainTextEdit>("MemoEditor"); }

    test::TempDir dir;
    test::ScriptedDialogs dialogs;
    TMainForm form{dialogs};
};

}  // namespace nyx
