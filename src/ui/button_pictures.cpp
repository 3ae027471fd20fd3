/*
 * Draws the program's small pictures with QPainter and wraps them as icons and buttons.
 * ButtonPictureSize gives the size in logical pixels, ButtonPicture paints at that size for one
 * pixel ratio, and ButtonIcon collects several ratios as the fallback for a desktop theme's icon.
 * PictureButton puts the icon on a push button. The shapes use fixed coordinates on a grid of
 * about 25 units, and the dark flag changes only the colours.
 */
#include "ui/button_pictures.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace nyx {
namespace {

// Outlines that would vanish on a dark window are drawn light there.
QColor Outline(bool dark, QColor light_theme) {
    return dark ? QColor(210, 210, 210) : light_theme;
}

// The shackle is drawn first so that the body, whose top is at y = 11, covers the ends of its legs
// at y = 12. Angles are in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse;
// it ends at mid-height, y = 9, where the legs begin.
void Lock(QPainter& p, bool open, bool dark) {
    p.setPen(QPen(Outline(dark, QColor(90, 90, 90)), 2.5));
    p.setBrush(Qt::NoBrush);
    // Open, the shackle is shifted to the right and has only its right leg, so its left end hangs
    // free above the body.
    if (open) {
        p.drawArc(QRectF(12, 2, 10, 14), 0, 180 * 16);
        p.drawLine(QPointF(22, 9), QPointF(22, 12));
    } else {
        p.drawArc(QRectF(7, 2, 11, 14), 0, 180 * 16);
        p.drawLine(QPointF(7, 9), QPointF(7, 12));
        p.drawLine(QPointF(18, 9), QPointF(18, 12));
    }
    p.setPen(QPen(QColor(120, 80, 0), 1));
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRectF(4, 11, 17, 12), 2, 2);
    p.setBrush(QColor(60, 40, 0));
    p.drawEllipse(QRectF(11, 15, 3, 3));
}

// The outline cuts off the top right corner from (15, 2) to (20, 7), and two lines inside it draw
// the fold. The pen and brush stay changed afterwards, so whatever is drawn on top must set its
// own.
void Page(QPainter& p, bool dark) {
    p.setPen(QPen(Outline(dark, QColor(60, 60, 60)), 1.2));
    p.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(5, 2);
    page.lineTo(15, 2);
    page.lineTo(20, 7);
    page.lineTo(20, 23);
    page.lineTo(5, 23);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(15, 2), QPointF(15, 7));
    p.drawLine(QPointF(15, 7), QPointF(20, 7));
}

}  // namespace

QSize ButtonPictureSize(Picture picture) {
    const int size = picture == Picture::Shred ? 26 : picture == Picture::AppIcon ? 64 : 25;
    return {size, size};
}

QPixmap ButtonPicture(Picture picture, qreal device_pixel_ratio, bool dark) {
    const QSize size = ButtonPictureSize(picture);
    // The pixmap is sized in device pixels, and its ratio then lets the painter keep logical
    // coordinates: a 25-unit picture at ratio 2 has 50 by 50 pixels but is still drawn from 0 to
    // 25.
    QPixmap pixmap(size * device_pixel_ratio);
    pixmap.setDevicePixelRatio(device_pixel_ratio);
    // A new pixmap's contents are undefined, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the pixmap is returned.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        switch (picture) {
            case Picture::Cross:
                p.setPen(QPen(QColor(200, 20, 20), 4, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(6, 6, 19, 19);
                p.drawLine(19, 6, 6, 19);
                break;
            // The braces keep blue local to this case; without them the later case labels would
            // jump past its initialisation, which C++ rejects.
            case Picture::OpenArrow: {
                // A lighter blue on a dark style, where the usual one would hardly show.
                const QColor blue = dark ? QColor(110, 160, 255) : QColor(30, 80, 200);
                p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::RoundCap));
                QPainterPath curve;
                curve.moveTo(4, 21);
                curve.quadTo(5, 8, 17, 8);
                p.drawPath(curve);
                p.setBrush(blue);
                // Without a pen the head keeps its exact size; the curve's 3-wide pen would
                // thicken it. The curve ends at x = 17, under the head's base at x = 15, so no gap
                // shows.
                p.setPen(Qt::NoPen);
                p.drawPolygon(QPolygon({QPoint(15, 2), QPoint(23, 8), QPoint(15, 14)}));
                break;
            }
            case Picture::Floppy:
                // Navy with a dark outline on a light style; on a dark one, a lighter blue with a
                // light outline keeps the disk apart from the background.
                p.setPen(QPen(Outline(dark, QColor(20, 20, 60)), 1));
                p.setBrush(dark ? QColor(90, 130, 230) : QColor(40, 60, 140));
                p.drawRect(3, 3, 19, 19);
                // The shutter and then the label are painted over the body, so the order of the
                // three rectangles matters.
                p.setBrush(QColor(220, 220, 220));
                p.drawRect(7, 3, 11, 7);
                p.setBrush(Qt::white);
                p.drawRect(6, 13, 13, 9);
                break;
            case Picture::NewPage:
                Page(p, dark);
                break;
            case Picture::ClosedLock:
                Lock(p, false, dark);
                break;
            case Picture::OpenLock:
                Lock(p, true, dark);
                break;
            case Picture::Shred:
                Page(p, dark);
                p.setPen(QPen(QColor(200, 20, 20), 2));
                // The white fill hides the page's corner behind the circle, so the red cross
                // stands on a plain ground.
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(12, 12, 12, 12));
                p.drawLine(15, 15, 21, 21);
                p.drawLine(21, 15, 15, 21);
                break;
            case Picture::Eye:
            case Picture::EyeCrossed:
                p.setPen(QPen(Outline(dark, QColor(60, 60, 60)), 1.5));
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(2, 7, 21, 11));
                p.setBrush(QColor(40, 40, 40));
                p.drawEllipse(QRectF(9, 9, 7, 7));
                if (picture == Picture::EyeCrossed) {
                    // A bar across the eye: the password is shown, and this hides it.
                    p.setPen(
                        QPen(Outline(dark, QColor(60, 60, 60)), 2.5, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(QPointF(4, 21), QPointF(21, 4));
                }
                break;
            case Picture::AppIcon:
                // Stretches the lock's 25-unit grid to 64, a factor of 2.56. Pen widths grow with
                // it: the 2.5 shackle becomes 6.4.
                p.scale(64.0 / 25.0, 64.0 / 25.0);
                Lock(p, false, dark);
                break;
        }
    }
    return pixmap;
}

// The palette is read once, here: an icon already made keeps its colours if the palette changes
// later, and has to be made again to follow it.
QIcon ButtonIcon(Picture picture, const QPalette& palette) {
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    QIcon drawn;
    // Gives pixmaps of 25, 50 and 75 pixels for most pictures, so that Qt can choose a sharp one
    // for the screen's scale.
    for (const qreal ratio : {1.0, 2.0, 3.0}) drawn.addPixmap(ButtonPicture(picture, ratio, dark));
    const char* theme_name = nullptr;
    switch (picture) {
        case Picture::Cross:
            theme_name = "window-close";
            break;
        case Picture::OpenArrow:
            theme_name = "document-open";
            break;
        case Picture::Floppy:
            theme_name = "document-save";
            break;
        case Picture::NewPage:
            theme_name = "document-new";
            break;
        case Picture::ClosedLock:
            theme_name = "document-encrypt";
            break;
        case Picture::OpenLock:
            theme_name = "document-decrypt";
            break;
        case Picture::Shred:
        case Picture::Eye:
        case Picture::EyeCrossed:
        case Picture::AppIcon:
            return drawn;  // no common theme name says this
    }
    // The drawn icon is used only where the current theme has none of that name.
    return QIcon::fromTheme(QString::fromLatin1(theme_name), drawn);
}

// The parent must not be null: its palette is read here, and it owns the new button.
QPushButton* PictureButton(QWidget* parent, const char* name, const QString& text, Picture picture,
                           const QString& accessible) {
    auto* button = new QPushButton(ButtonIcon(picture, parent->palette()), text, parent);
    button->setObjectName(name);
    // Without this the style's default icon size would apply and the picture could be shown
    // scaled.
    button->setIconSize(ButtonPictureSize(picture));
    // A picture says nothing to a screen reader, so this name matters most when text is empty.
    button->setAccessibleName(accessible);
    return button;
}

}  // namespace nyx
