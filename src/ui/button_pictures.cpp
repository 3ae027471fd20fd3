#include "ui/button_pictures.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace nyx {
namespace {

const QColor kMagenta(255, 0, 255);

void Lock(QPainter& p, bool open) {
    p.setPen(QPen(QColor(90, 90, 90), 2.5));
    p.setBrush(Qt::NoBrush);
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

void Page(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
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

QPixmap ButtonPicture(Picture picture) {
    const int size = picture == Picture::Shred ? 26 : picture == Picture::AppIcon ? 64 : 25;
    QPixmap pixmap(size, size);
    pixmap.fill(kMagenta);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, false);  // no blended edges into the magenta
        switch (picture) {
            case Picture::Cross:
                p.setPen(QPen(QColor(200, 20, 20), 4, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(6, 6, 19, 19);
                p.drawLine(19, 6, 6, 19);
                break;
            case Picture::OpenArrow: {
                p.setPen(QPen(QColor(30, 80, 200), 3, Qt::SolidLine, Qt::RoundCap));
                QPainterPath curve;
                curve.moveTo(4, 21);
                curve.quadTo(5, 8, 17, 8);
                p.drawPath(curve);
                p.setBrush(QColor(30, 80, 200));
                p.setPen(Qt::NoPen);
                p.drawPolygon(QPolygon({QPoint(15, 2), QPoint(23, 8), QPoint(15, 14)}));
                break;
            }
            case Picture::Floppy:
                p.setPen(QPen(QColor(20, 20, 60), 1));
                p.setBrush(QColor(40, 60, 140));
                p.drawRect(3, 3, 19, 19);
                p.setBrush(QColor(220, 220, 220));
                p.drawRect(7, 3, 11, 7);
                p.setBrush(Qt::white);
                p.drawRect(6, 13, 13, 9);
                break;
            case Picture::NewPage:
                Page(p);
                break;
            case Picture::ClosedLock:
                Lock(p, false);
                break;
            case Picture::OpenLock:
                Lock(p, true);
                break;
            case Picture::Shred:
                Page(p);
                p.setPen(QPen(QColor(200, 20, 20), 2));
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(12, 12, 12, 12));
                p.drawLine(15, 15, 21, 21);
                p.drawLine(21, 15, 15, 21);
                break;
            case Picture::Eye:
                p.setPen(QPen(QColor(60, 60, 60), 1.5));
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(2, 7, 21, 11));
                p.setBrush(QColor(40, 40, 40));
                p.drawEllipse(QRectF(9, 9, 7, 7));
                break;
            case Picture::AppIcon:
                p.scale(64.0 / 25.0, 64.0 / 25.0);
                Lock(p, false);
                break;
        }
    }
    pixmap.setMask(pixmap.createMaskFromColor(kMagenta));
    return pixmap;
}

}  // namespace nyx
