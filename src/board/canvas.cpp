/*
 * Implements the canvas as a QImage surface kept in 32-bit RGB, with its pen, brush and background
 * settings applied each time a QPainter is opened on it. It also holds the BMP encoder that the
 * canvas and other callers share. Create must come first: until then the surface is null and the
 * drawing calls return early. Release drops the surface and the picture holder so that Create can
 * run again. Copies and window painting go through a keyed-out ARGB copy whenever a transparent
 * colour is asked for, so a source-over draw leaves the destination's pixels wherever the key
 * colour was.
 */
#include "board/canvas.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <cstring>

namespace vantaro::board {

namespace {

// A copy of the area in which the pixels of the key colour are fully transparent, so that
// drawing it leaves the target's pixels there.
QImage KeyedOut(const QImage& source, Colour key) {
    // Converting to ARGB32 gives each pixel an alpha byte, which is what lets a key pixel become
    // fully transparent; only the low 24 bits, the colour, are compared, so the source alpha never
    // stops a match.
    QImage keyed = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = ToQColor(key).rgb() & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            // A zero pixel has alpha 0, so a later source-over draw leaves the target's pixel
            // there.
            if ((line[x] & 0xFFFFFF) == keyRgb) line[x] = 0;
        }
    }
    return keyed;
}

// Writes the low bytes of value, least significant first, as the BMP header fields require; 54
// with 4 bytes gives 54, 0, 0, 0.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string EncodeBmpPicture(const QImage& picture) {
    if (picture.isNull()) return {};
    // RGB32 gives four bytes per pixel, matching the 32-bit rows below; every row is then a
    // multiple of four bytes, so no row padding is needed.
    const QImage surface = picture.convertToFormat(QImage::Format_RGB32);
    const int w = surface.width();
    const int h = surface.height();
    constexpr std::uint32_t kFileHeader = 14;
    constexpr std::uint32_t kInfoHeader = 40;
    // With a 3 by 2 picture this gives 24 bytes of pixels and a file size field of 78.
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(w * h) * 4;
    std::string bmp;
    bmp.reserve(kFileHeader + kInfoHeader + pixelBytes);
    bmp += "BM";
    PutLittleEndian(bmp, kFileHeader + kInfoHeader + pixelBytes, 4);
    PutLittleEndian(bmp, 0, 2);
    PutLittleEndian(bmp, 0, 2);
    PutLittleEndian(bmp, kFileHeader + kInfoHeader, 4);
    PutLittleEndian(bmp, kInfoHeader, 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(w), 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(h), 4);  // positive: rows bottom-up
    PutLittleEndian(bmp, 1, 2);                              // planes
    PutLittleEndian(bmp, 32, 2);                             // bits per pixel
    PutLittleEndian(bmp, 0, 4);                              // uncompressed
    PutLittleEndian(bmp, pixelBytes, 4);
    // These four fields are the horizontal and vertical resolution, the colours used and the
    // important colours, all left at 0.
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, 0, 4);
    // Rows go from the last scan line up to match the positive height, and each pixel is written
    // as blue, green, red and a zero byte.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            bmp.push_back(static_cast<char>(qBlue(line[x])));
            bmp.push_back(static_cast<char>(qGreen(line[x])));
            bmp.push_back(static_cast<char>(qRed(line[x])));
            bmp.push_back(0);
        }
    }
    return bmp;
}

bool Canvas::Create(int width, int height, Colour background) {
    // A second Create is refused, so an existing surface is never silently replaced; Release must
    // come first.
    if (created_) return false;
    created_ = true;
    background_ = background;
    penStyle_ = 0;
    penWidth_ = 0;
    penColour_ = 0;
    // Hatch pattern 6 is none of the six patterns; it fills solid here.
    brushStyle_ = 7;
    brushColour_ = 0xFFFFFF;
    font_ = FontDescription{};
    // created_ is already set here, so a zero or negative size still leaves a created canvas whose
    // surface is null and on which drawing does nothing.
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return false;
    }
    image_ = QImage(width, height, QImage::Format_RGB32);
    // The new image holds undefined pixels until Fill paints the background over all of it.
    Fill(image_, image_.rect());
    return !image_.isNull();
}

void Canvas::Release() {
    // Only these fields are reset; the pen colour, brush and font keep their values until the next
    // Create sets them.
    holder_.Dispose();
    image_ = QImage();
    created_ = false;
    background_ = 0;
    penWidth_ = 0;
    textCursor_ = {};
}

bool Canvas::Resize(std::optional<int> width, std::optional<int> height) {
    // Fails when the canvas is not created or when neither size is given; a size left out keeps
    // the current one, and a negative size clamps to 0.
    if (!created_ || (!width && !height)) return false;
    const int newWidth = std::max(0, width.value_or(image_.width()));
    const int newHeight = std::max(0, height.value_or(image_.height()));
    QImage resized;
    // With either side at 0 the surface becomes null, but the call still returns true.
    if (newWidth > 0 && newHeight > 0) {
        resized = QImage(newWidth, newHeight, QImage::Format_RGB32);
        Fill(resized, resized.rect());
        if (!image_.isNull()) {
            QPainter painter(&resized);
            // Source mode copies the old pixels as they are instead of blending them.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, image_);
        }
    }
    image_ = resized;
    return true;
}

void Canvas::SetBackgroundColour(Colour colour) {
    background_ = colour;
    if (!image_.isNull()) Fill(image_, image_.rect());
}

void Canvas::Fill(QImage& image, QRect area) const {
    QPainter painter(&image);
    painter.fillRect(area, ToQColor(background_));
}

bool Canvas::CopyTo(Canvas* target, const CopyRequest& request) const {
    // Both the source and the target default to this canvas, which is why the const canvas may be
    // cast so it can be written to.
    const Canvas& from = request.source ? *request.source : *this;
    Canvas& to = target ? *target : const_cast<Canvas&>(*this);
    if (!created_ || from.image_.isNull() || to.image_.isNull()) return false;
    const bool plain = !request.sourceWidth && !request.sourceHeight;
    // Without a source size the area runs to the source's right and bottom edge: a 100-pixel-wide
    // source with sourceX 30 gives 70.
    const int sourceWidth = request.sourceWidth.value_or(from.image_.width() - request.sourceX);
    const int sourceHeight = request.sourceHeight.value_or(from.image_.height() - request.sourceY);
    const int width = request.width.value_or(sourceWidth);
    const int height = request.height.value_or(sourceHeight);
    // This also rejects a source origin at or past the edge, since the default size then comes out
    // 0 or less.
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) return false;

    // A plain copy moves the destination's size 1:1; otherwise the source area is stretched.
    const QRect sourceArea =
        plain ? QRect(request.sourceX, request.sourceY, width, height)
              : QRect(request.sourceX, request.sourceY, sourceWidth, sourceHeight);
    QImage piece = from.image_.copy(sourceArea);
    // Keying is done on the cut-out piece, not on the whole source, so only the copied pixels are
    // converted.
    if (request.transparent) piece = KeyedOut(piece, request.transparentColour);
    QPainter painter(&to.image_);
    // An opaque copy replaces the destination pixels outright; a transparent copy keeps
    // source-over, so the keyed-out pixels leave the destination showing.
    if (!request.transparent) painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Smoothing is turned on only when the destination is smaller than the source on either axis;
    // enlarging keeps hard pixel edges.
    if (width < sourceWidth || height < sourceHeight) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(QRect(request.x, request.y, width, height), piece);
    return true;
}

void Canvas::PaintToWindow(QPainter& painter, QSize client, bool stretch, bool transparent,
                           Colour transparentColour) const {
    if (image_.isNull()) return;
    // The keyed copy is made again on every paint, so painting with transparency costs a full pass
    // over the surface.
    const QImage picture = transparent ? KeyedOut(image_, transparentColour) : image_;
    if (stretch && client != image_.size()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              client.width() < image_.width() || client.height() < image_.height());
        painter.drawImage(QRect(QPoint(0, 0), client), picture);
    } else {
        painter.drawImage(0, 0, picture);
    }
}

int Canvas::PictureWidth(std::string_view bytes) {
    // A local holder is used so that measuring bytes never disturbs the picture this canvas holds.
    PictureHolder holder;
    return holder.LoadFromMemory(bytes) ? holder.Width() : 0;
}

int Canvas::PictureHeight(std::string_view bytes) {
    PictureHolder holder;
    return holder.LoadFromMemory(bytes) ? holder.Height() : 0;
}

void Canvas::Clear(std::optional<QRect> area) {
    if (image_.isNull()) return;
    Fill(image_, area.value_or(image_.rect()));
}

std::string Canvas::EncodeBmp(std::optional<int> width, std::optional<int> height,
                              std::optional<Colour> transparentColour) const {
    if (!created_) return {};
    const int w = width.value_or(image_.width());
    const int h = height.value_or(image_.height());
    // A size left out keeps the surface's own; a larger size leaves the extra area in the
    // background colour, and a smaller one crops at the right and bottom.
    if (w <= 0 || h <= 0) return {};
    QImage surface(w, h, QImage::Format_RGB32);
    Fill(surface, surface.rect());
    if (!image_.isNull()) {
        QPainter painter(&surface);
        // With no transparent colour given, the background colour is keyed out; because the target
        // is already filled with the background, those pixels come out the same colour.
        painter.drawImage(0, 0, KeyedOut(image_, transparentColour.value_or(background_)));
    }

    return EncodeBmpPicture(surface);
}

void Canvas::SetUpPainter(QPainter& painter) const {
    static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                  Qt::FDiagPattern, Qt::BDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
    QPen pen(ToQColor(penColour_));
    pen.setWidth(penWidth_);
    // Styles 0 to 5 shift up by one into Qt::PenStyle; any other value falls back to a solid line.
    pen.setStyle(penStyle_ >= 0 && penStyle_ <= 5 ? static_cast<Qt::PenStyle>(penStyle_ + 1)
                                                  : Qt::SolidLine);
    // Mitre joins keep rectangle corners square rather than bevelled.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    if (brushStyle_ == 0) {
        painter.setBrush(Qt::NoBrush);
    } else {
        // Values 1 to 6 index the hatch table; any other non-zero value, such as the 7 that Create
        // sets, fills solid.
        const bool hatch = brushStyle_ >= 1 && brushStyle_ <= 6;
        painter.setBrush(
            QBrush(ToQColor(brushColour_), hatch ? kHatches[brushStyle_ - 1] : Qt::SolidPattern));
    }
}

void Canvas::DrawRectangle(int left, int top, int right, int bottom) {
    if (image_.isNull()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // A rectangle less than one pixel wide or high draws nothing.
    if (right - left < 1 || bottom - top < 1) return;
    QPainter painter(&image_);
    SetUpPainter(painter);
    // Qt outlines a QRect one pixel past its width and height, so subtracting one keeps right and
    // bottom outside: left 10 and right 20 give outline columns 10 to 19.
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Canvas::DrawLine(int x1, int y1, int x2, int y2) {
    // The current position moves to the end point even when there is no surface.
    position_ = {x2, y2};
    if (image_.isNull()) return;
    QPainter painter(&image_);
    SetUpPainter(painter);
    painter.drawLine(x1, y1, x2, y2);
}

void Canvas::DrawPicture(const QImage* picture, int x, int y, std::optional<int> width,
                         std::optional<int> height) {
    if (image_.isNull() || !picture || picture->isNull()) return;
    QPainter painter(&image_);
    painter.drawImage(
        QRect(x, y, width.value_or(picture->width()), height.value_or(picture->height())),
        *picture);
}

void Canvas::DrawPicturePart(const QImage* picture, QRect destination, QRect source) {
    if (image_.isNull() || !picture || picture->isNull()) return;
    // An empty source size means from the source origin to the picture's right and bottom edge; an
    // empty destination size then copies 1:1.
    if (source.size().isEmpty()) source.setSize(picture->size() - QSize(source.x(), source.y()));
    if (destination.size().isEmpty()) destination.setSize(source.size());
    QPainter painter(&image_);
    painter.drawImage(destination, *picture, source);
}

const QImage* Canvas::LoadPicture(std::string_view bytes, int rotateFlip) {
    // Empty bytes are refused before the holder is touched, so the picture it held before stays.
    if (bytes.empty() || !holder_.LoadFromMemory(bytes)) return nullptr;
    holder_.RotateFlip(rotateFlip);
    return holder_.Picture();
}

const QImage* Canvas::LoadPictureFile(const std::string& path, int rotateFlip) {
    if (!holder_.LoadFromFile(path)) return nullptr;
    holder_.RotateFlip(rotateFlip);
    return holder_.Picture();
}

}  // namespace vantaro::board
