#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>

class QPushButton;

namespace nyx {

// The button pictures, drawn here in 25 x 25 units (26 for Shred, 64 for the emblem) on a
// transparent ground.
enum class Picture {
    Cross,
    OpenArrow,
    Floppy,
    NewPage,
    ClosedLock,
    OpenLock,
    Shred,
    Eye,         // show the password
    EyeCrossed,  // hide it again
    AppIcon
};

// One picture at a device pixel ratio (2 draws 50 x 50 pixels for a 25 x 25 picture), with
// light outlines for a dark palette.
QPixmap ButtonPicture(Picture picture, qreal device_pixel_ratio = 1.0, bool dark = false);

// The icon theme's picture where the theme has one, else ours, drawn sharp at 1x, 2x and 3x
// and readable on the palette's window colour.
QIcon ButtonIcon(Picture picture, const QPalette& palette);

// The size the button shows its picture at, in device-independent pixels.
QSize ButtonPictureSize(Picture picture);

// A button with one of the pictures, its object name and its accessible name.
QPushButton* PictureButton(QWidget* parent, const char* name, const QString& text, Picture picture,
                           const QString& accessible);

}  // namespace nyx
