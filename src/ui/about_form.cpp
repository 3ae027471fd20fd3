#include "ui/about_form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "base/version.h"
#include "ui/button_pictures.h"
#include "ui/window_placement.h"

namespace nyx {
namespace {

// Translated where it is shown, in the window's own context.
const char* const kDisclaimer = QT_TRANSLATE_NOOP(
    "nyx::TAboutForm",
    "Disclaimer:\n"
    "This program is not warranted to do anything in particular. Its authors accept no "
    "liability for any loss of data. You use it at your own risk; test and audit it to your "
    "own standards before you trust it with anything that matters.\n"
    "\n"
    "Warranty:\n"
    "The program is provided as is, without warranties of any kind, express or implied. The "
    "whole risk as to its quality and performance is yours. In no event are its authors liable "
    "for damages of any kind arising from its use or from the inability to use it.\n"
    "\n"
    "The Nyxpad L developers disclaim every warranty for this software, including the "
    "warranties of merchantability and of fitness for a particular purpose. Nyxpad L is free "
    "software: you can redistribute it and/or modify it under the terms of the GNU General "
    "Public License as published by the Free Software Foundation, either version 3 of the "
    "License, or (at your option) any later version (GPL-3.0-or-later).");

// A label at its place in the window, widened about its centre (and made taller) wherever the
// font needs more room than the place gives, so no text is clipped at any font or scale.
QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect where,
              bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    const QSize needed = label->sizeHint();
    if (needed.width() > where.width()) {
        const int centre = where.center().x();
        where.setWidth(needed.width());
        where.moveLeft(centre - needed.width() / 2);
    }
    where.setHeight(std::max(where.height(), needed.height()));
    label->setGeometry(where);
    return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TAboutForm");
    setWindowTitle(tr("About Nyxpad L"));
    setModal(false);
    // The window's contents keep their places on a page of their own, which scrolls when the
    // screen cannot show all of it (a small screen at a large scale).
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("AboutScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setObjectName("AboutPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    const QList<QLabel*> labels = {
        Label(page, "Label1", QStringLiteral("Nyxpad L v") + kVersion, QRect(80, 8, 160, 17), true),
        Label(page, "Label2", tr("Compatible with Nyxpad V4.02 Windows"), QRect(30, 40, 260, 17)),
        Label(page, "Label3", tr("Developed with"), QRect(100, 72, 120, 17)),
        Label(page, "Label4", tr("C++20 and Qt %1").arg(QT_VERSION_MAJOR), QRect(80, 166, 160, 17)),
        Label(page, "Label5", tr("Copyright (c) the Nyxpad L developers"),
              QRect(20, 192, 280, 17))};
    auto* image = new QLabel(page);
    image->setObjectName("Image1");
    image->setPixmap(ButtonPicture(Picture::AppIcon, devicePixelRatioF(),
                                   palette().color(QPalette::Window).lightness() < 128));
    image->setGeometry(119, 92, 71, 67);
    image->setAlignment(Qt::AlignCenter);
    auto* memo = new QPlainTextEdit(tr(kDisclaimer), page);
    memo->setObjectName("Memo1");
    memo->setReadOnly(true);
    memo->setGeometry(32, 215, 264, 145);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* close_button = new QPushButton(tr("Close"), page);
    close_button->setObjectName("btnClose");
    close_button->setGeometry(123, 376, 75, 25);
    connect(close_button, &QPushButton::clicked, this, &TAboutForm::btnCloseClick);
    setTabOrder(memo, close_button);
    // A label wider than the window (large fonts) widens the window, and everything moves
    // along to stay centred.
    int width = 320;
    for (const QLabel* label : labels) width = std::max(width, label->width() + 16);
    if (width > 320) {
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->move(child->x() + (width - 320) / 2, child->y());
        for (QLabel* label : labels) label->move((width - label->width()) / 2, label->y());
    }
    page->setFixedSize(width, 415);
    scroll->setWidget(page);
    full_size_ = page->size();
    resize(full_size_);
}

// Centred on the main window, as large as its page where the screen allows, and within the
// screen: what does not fit scrolls.
void TAboutForm::showEvent(QShowEvent* event) {
    QSize size = full_size_;
    if (const QScreen* where = screen()) {
        // Room for the window manager's title bar and borders, which are not known yet.
        const QSize room = where->availableGeometry().marginsRemoved(UnframedMargins(*this)).size();
        if (size.height() > room.height()) {
            size.setHeight(room.height());
            size.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        }
        size = size.boundedTo(room);
    }
    resize(size);
    QRect frame(QPoint(), size);
    if (parentWidget() != nullptr) frame.moveCenter(parentWidget()->geometry().center());
    if (const QScreen* where = screen()) {
        const QMargins margins = UnframedMargins(*this);
        frame = FitOnScreen(frame.marginsAdded(margins), where->availableGeometry())
                    .marginsRemoved(margins);
    }
    // The inside's place: Qt takes a move() for the frame's, which it cannot know before the
    // window manager has framed the window.
    setGeometry(frame);
    QDialog::showEvent(event);
}

}  // namespace nyx
