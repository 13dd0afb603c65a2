// The palette's artwork, drawn once per opening and kept as PNG bytes like any other picture.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "board/palette.h"

namespace vantaro::board {

namespace {

void DrawScreen(QPainter& p) {
    // Draws a monitor: a rounded 16x11 body at (2, 3), a stand from y 14 to 17, and a base line
    // just below it.
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(120, 170, 230));
    p.drawRoundedRect(QRectF(2, 3, 16, 11), 1.5, 1.5);
    p.drawLine(QPointF(10, 14), QPointF(10, 17));
    p.drawLine(QPointF(6, 17.5), QPointF(14, 17.5));
}

void DrawRectangleTool(QPainter& p) {
    // A dashed red outline with a 2-pixel pen and no fill.
    p.setPen(QPen(QColor(220, 0, 0), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 4, 14, 12));
}

// A framed picture: a pale 16x14 card, a sun at (6.5, 7.5) and a green hill shape.
void DrawPictureTool(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(QColor(250, 250, 235));
    p.drawRect(QRectF(2, 3, 16, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 170, 30));
    p.drawEllipse(QPointF(6.5, 7.5), 2, 2);
    // The closed path's base lies at y 16, inside the card whose bottom is at 17.
    QPainterPath hill;
    hill.moveTo(3, 16);
    hill.lineTo(9, 9);
    hill.lineTo(13, 13);
    hill.lineTo(15, 11);
    hill.lineTo(17, 16);
    hill.closeSubpath();
    p.setBrush(QColor(60, 150, 70));
    p.drawPath(hill);
}

void DrawConfirmTool(QPainter& p) {
    p.setPen(QPen(QColor(20, 140, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Three points make the tick, and round caps and joins soften the 3-pixel stroke.
    p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(8.5, 15), QPointF(16, 5)}));
}

}  // namespace

std::string ToolIconPng(int toolId) {
    // ARGB32 filled with transparent pixels keeps everything outside the drawing see-through.
    QImage icon(20, 20, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (toolId) {
            case kScreenToolId:
                DrawScreen(painter);
                break;
            case kRectangleToolId:
                DrawRectangleTool(painter);
                break;
            case kPictureToolId:
                DrawPictureTool(painter);
                break;
            case kConfirmToolId:
                DrawConfirmTool(painter);
                break;
            // An unknown id gives a fully transparent 20x20 PNG.
            default:
                break;
        }
    }
    QByteArray bytes;
    // QBuffer writes the PNG into the byte array, which is then returned as a std::string.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace vantaro::board
