// The lesser drawing operations of the canvas: pixels, shapes, bands and text.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "board/canvas.h"

namespace vantaro::board {

namespace {

// Orders the corners and keeps the same rule as DrawRectangle, with right and bottom lying outside
// the shape, hence the minus one.
QRect Normalised(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

QFont MakeFont(const FontDescription& description) {
    QFont font(QString::fromStdString(description.face));
    // A point size of zero or less falls back to 9.
    font.setPointSize(description.points > 0 ? description.points : 9);
    font.setBold(description.bold);
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikeOut);
    return font;
}

// One band's channel between from and to, as integer steps of n.
int BandChannel(int from, int to, int i, int n) {
    // Dividing the two products separately makes band n land exactly on to: from 0 to 255 over 4
    // bands gives 63, 127, 191, 255; a band can stray by one from exact interpolation, and the
    // caller clamps the result.
    return from + (i * to) / n - (from * i) / n;
}

}  // namespace

Colour Canvas::Pixel(int x, int y) const {
    // Points off the surface read as 0, and so does every point on a null surface.
    if (!image_.valid(x, y)) return 0;
    return FromRgb(image_.pixel(x, y));
}

void Canvas::SetPixel(int x, int y, std::optional<Colour> colour) {
    if (!image_.valid(x, y)) return;
    // With no colour given the pen colour is used; the pixel is written directly, ignoring pen
    // width and style.
    image_.setPixel(x, y, ToQColor(colour.value_or(penColour_)).rgb());
}

void Canvas::FillRectangle(int left, int top, int right, int bottom) {
    if (image_.isNull()) return;
    QPainter painter(&image_);
    // A QRect built from two corners includes both, so right - 1 and bottom - 1 keep the right and
    // bottom edges outside; the fill uses the background colour, not the brush.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized(),
                     ToQColor(background_));
}

void Canvas::InvertRectangle(int left, int top, int right, int bottom) {
    // Clipping to the surface keeps the scan-line writes in range; a null surface gives an empty
    // area, and the loops then do nothing.
    const QRect area =
        QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized() & image_.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        // XOR on the low 24 bits inverts the colour and leaves the alpha byte as it was.
        for (int x = area.left(); x <= area.right(); ++x) line[x] ^= 0x00FFFFFF;
    }
}

void Canvas::Ellipse(int left, int top, int right, int bottom) {
    if (image_.isNull()) return;
    QPainter painter(&image_);
    SetUpPainter(painter);
    painter.drawEllipse(Normalised(left, top, right, bottom));
}

void Canvas::Circle(double x, double y, double radius) {
    // Truncation toward zero turns the centre and radius into corners, dropping any fractional
    // part.
    Ellipse(static_cast<int>(x - radius), static_cast<int>(y - radius),
            static_cast<int>(x + radius), static_cast<int>(y + radius));
}

void Canvas::RoundRectangle(int left, int top, int right, int bottom, int cornerWidth,
                            int cornerHeight) {
    if (image_.isNull()) return;
    QPainter painter(&image_);
    SetUpPainter(painter);
    // The corner sizes are full ellipse widths and heights, halved here into the radii Qt expects.
    painter.drawRoundedRect(Normalised(left, top, right, bottom), cornerWidth / 2.0,
                            cornerHeight / 2.0);
}

void Canvas::Polygon(const std::vector<QPoint>& points, std::optional<int> count) {
    // A count larger than the list is capped at its size; fewer than two points draw nothing.
    const int n = std::min<int>(count.value_or(static_cast<int>(points.size())),
                                static_cast<int>(points.size()));
    if (image_.isNull() || n < 2) return;
    QPainter painter(&image_);
    SetUpPainter(painter);
    painter.drawPolygon(points.data(), n);
}

void Canvas::PolylineTo(const std::vector<QPoint>& points, std::optional<int> count) {
    const int n = std::min<int>(count.value_or(static_cast<int>(points.size())),
                                static_cast<int>(points.size()));
    if (image_.isNull() || n < 1) return;
    // The line starts at the current position, so the given points continue from where the last
    // line or move ended; the position then moves to the last point drawn.
    std::vector<QPoint> line{position_};
    line.insert(line.end(), points.begin(), points.begin() + n);
    QPainter painter(&image_);
    SetUpPainter(painter);
    painter.drawPolyline(line.data(), static_cast<int>(line.size()));
    position_ = line.back();
}

void Canvas::PolyBezierTo(const std::vector<QPoint>& points, std::optional<int> count) {
    const int n = std::min<int>(count.value_or(static_cast<int>(points.size())),
                                static_cast<int>(points.size())) /
                  3 * 3;
    if (image_.isNull() || n < 3) return;
    QPainterPath path(position_);
    for (int i = 0; i < n; i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
    QPainter painter(&image_);
    SetUpPainter(painter);
    // The brush is dropped so that the open curve is not filled.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    position_ = points[n - 1];
}

void Canvas::ArcByAngles(double x, double y, double radius, double startDegrees,
                         double endDegrees) {
    if (image_.isNull()) return;
    QPainter painter(&image_);
    SetUpPainter(painter);
    const QRectF box(x - radius, y - radius, 2 * radius, 2 * radius);
    // Counter-clockwise from the start angle to the end angle, in sixteenths of a degree.
    double span = std::fmod(endDegrees - startDegrees, 360.0);
    // The span wraps into the range above 0 up to 360: start 350 and end 10 give fmod of -340,
    // which is -340, plus 360 gives 20; equal angles draw a full circle.
    if (span <= 0) span += 360.0;
    painter.drawArc(box, static_cast<int>(startDegrees * 16), static_cast<int>(span * 16));
}

void Canvas::GradientBands(int x, int y, int width, int height, int direction, Colour from,
                           Colour to) {
    if (image_.isNull() || width <= 0 || height <= 0) return;
    const int n = direction == 1 ? height : width;
    QPainter painter(&image_);
    // Counting from 1 means the first band is already one step past from and the last band is
    // exactly to.
    for (int i = 1; i <= n; ++i) {
        Colour band = 0;
        // Only the three low bytes, at shifts 0, 8 and 16, are blended; the top byte of each band
        // stays 0.
        for (int shift = 0; shift <= 16; shift += 8) {
            const int channel = BandChannel(static_cast<int>((from >> shift) & 0xFF),
                                            static_cast<int>((to >> shift) & 0xFF), i, n);
            band |= static_cast<Colour>(std::clamp(channel, 0, 255)) << shift;
        }
        const QRect strip =
            direction == 1 ? QRect(x, y + i - 1, width, 1) : QRect(x + i - 1, y, 1, height);
        painter.fillRect(strip, ToQColor(band));
    }
}

void Canvas::SetTextCursor(std::optional<int> x, std::optional<int> y) {
    if (x) textCursor_.setX(*x);
    if (y) textCursor_.setY(*y);
}

void Canvas::SetUpTextPainter(QPainter& painter) const {
    painter.setFont(MakeFont(font_));
    painter.setPen(ToQColor(textColour_));
    painter.setBackgroundMode(transparentText_ ? Qt::TransparentMode : Qt::OpaqueMode);
    painter.setBackground(ToQColor(textBackground_));
}

// Draws the lines of the text from the point down; returns the drawn height.
int Canvas::DrawText(QPoint at, std::string_view text, int* lastLineWidth) {
    const QStringList lines =
        QString::fromUtf8(text.data(), static_cast<int>(text.size())).split(QStringLiteral("\r\n"));
    const QFontMetrics metrics(MakeFont(font_));
    if (!image_.isNull()) {
        QPainter painter(&image_);
        SetUpTextPainter(painter);
        for (int i = 0; i < lines.size(); ++i) {
            // Each line's baseline is its top plus the font ascent, and the lines are stacked one
            // font height apart.
            painter.drawText(at.x(), at.y() + i * metrics.height() + metrics.ascent(), lines[i]);
        }
    }
    // Measuring runs even without a surface, so the text cursor still moves on a null canvas.
    if (lastLineWidth) *lastLineWidth = metrics.horizontalAdvance(lines.back());
    return static_cast<int>(lines.size()) * metrics.height();
}

void Canvas::Write(std::string_view text) {
    int lastWidth = 0;
    const int drawn = DrawText(textCursor_, text, &lastWidth);
    // Moves right by the last line's width and down by all lines but one, so two lines move the
    // cursor down one line height.
    textCursor_ += QPoint(lastWidth, drawn - TextHeight(text));
}

void Canvas::WriteLine(std::string_view text) {
    // The cursor drops below the last line and keeps its x.
    textCursor_.ry() += DrawText(textCursor_, text, nullptr);
}

void Canvas::TextOut(std::optional<int> x, std::optional<int> y, std::string_view text) {
    // Missing coordinates come from the text cursor, which is left where it was.
    DrawText(QPoint(x.value_or(textCursor_.x()), y.value_or(textCursor_.y())), text, nullptr);
}

int Canvas::TextWidth(std::string_view text) const {
    return QFontMetrics(MakeFont(font_))
        .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

// The text is not looked at: the result is always the height of one line in the current font.
int Canvas::TextHeight(std::string_view) const {
    return QFontMetrics(MakeFont(font_)).height();
}

}  // namespace vantaro::board
