#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/colour.h"
#include "board/picture_holder.h"

class QPainter;

namespace vantaro::board {

// A picture as the bytes of a 32-bit BMP file: 14-byte file header, 40-byte info header and the
// pixel rows bottom-up. Empty for a null picture.
std::string EncodeBmpPicture(const QImage& picture);

// How a canvas makes its font.
struct FontDescription {
    int escapement = 0;  // tenths of a degree
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    bool underline = false;
    int points = 9;
    std::string face = "宋体";
};

// One block transfer between canvases. Unset sizes take the defaults: the source's size less
// the source origin, and the destination the source's size.
struct CopyRequest {
    int x = 0;
    int y = 0;
    std::optional<int> width;
    std::optional<int> height;
    const class Canvas* source = nullptr;  // null: the canvas itself
    int sourceX = 0;
    int sourceY = 0;
    std::optional<int> sourceWidth;
    std::optional<int> sourceHeight;
    bool transparent = false;  // skip the pixels of transparentColour
    Colour transparentColour = 0;
};

// An off-screen 32-bit drawing surface with its pen, brush, text settings and a picture holder.
// Nothing throws and nothing reports: on a canvas that is not created every drawing does nothing
// and the getters give 0.
class Canvas {
  public:
    // Fails (changing nothing) when the canvas exists already. A zero size makes no surface but
    // the canvas counts as created from then on.
    bool Create(int width, int height, Colour background);
    bool IsCreated() const { return created_; }
    void Release();
    // The old pixels stay at the top left; new area gets the background colour.
    bool Resize(std::optional<int> width, std::optional<int> height);

    int Width() const { return created_ ? image_.width() : 0; }
    int Height() const { return created_ ? image_.height() : 0; }
    QSize Size() const { return {Width(), Height()}; }
    // The surface ("DC"): what other canvases and windows copy from.
    const QImage& Surface() const { return image_; }

    // Pen styles as Qt::PenStyle values less one: 0 solid, 1 dash, 2 dot, 3 dash-dot,
    // 4 dash-dot-dot, 5 none.
    int PenStyle() const { return penStyle_; }
    void SetPenStyle(int style) { penStyle_ = style; }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width; }
    Colour PenColour() const { return penColour_; }
    void SetPenColour(Colour colour) { penColour_ = colour; }
    // 0 hollow; n >= 1 hatch pattern n - 1 (horizontal, vertical, falling and rising diagonal,
    // cross, diagonal cross); any other pattern fills solid.
    int BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(int style) { brushStyle_ = style; }
    Colour BrushColour() const { return brushColour_; }
    void SetBrushColour(Colour colour) { brushColour_ = colour; }
    Colour TextColour() const { return textColour_; }
    void SetTextColour(Colour colour) { textColour_ = colour; }
    Colour TextBackgroundColour() const { return textBackground_; }
    void SetTextBackgroundColour(Colour colour) { textBackground_ = colour; }
    bool TransparentTextBackground() const { return transparentText_; }
    void SetTransparentTextBackground(bool on) { transparentText_ = on; }
    Colour BackgroundColour() const { return background_; }
    // Stores the colour and fills the whole surface with it.
    void SetBackgroundColour(Colour colour);
    int SpareValue() const { return spare_; }
    void SetSpareValue(int value) { spare_ = value; }
    const FontDescription& Font() const { return font_; }
    void SetFont(FontDescription font) { font_ = std::move(font); }

    // Copies into target (null: this canvas). Shrinking smooths; a transparent copy skips the
    // transparent colour; a copy with no source size given is a plain 1:1 block copy.
    bool CopyTo(Canvas* target, const CopyRequest& request) const;
    // Paints the surface into a window's client area: 1:1 unless stretch is on and the client
    // size differs.
    void PaintToWindow(QPainter& painter, QSize client, bool stretch = false,
                       bool transparent = false, Colour transparentColour = 0) const;

    // Width and height of the picture that the bytes hold; 0 for bytes that hold none.
    static int PictureWidth(std::string_view bytes);
    static int PictureHeight(std::string_view bytes);

    // Fills the rectangle (default: the whole surface) with the background colour.
    void Clear(std::optional<QRect> area = std::nullopt);
    // A BMP file of the surface: 14-byte file header, 40-byte info header, 32-bit rows
    // bottom-up. Drawn onto a surface of the given size filled with the background colour,
    // skipping pixels of the transparent colour (default: the background colour).
    std::string EncodeBmp(std::optional<int> width = std::nullopt,
                          std::optional<int> height = std::nullopt,
                          std::optional<Colour> transparentColour = std::nullopt) const;

    // Outline with the pen, inside with the brush; right and bottom are outside the rectangle.
    void DrawRectangle(int left, int top, int right, int bottom);
    void DrawLine(int x1, int y1, int x2, int y2);
    // Draws at the picture's own size unless a size is given; transparency blends.
    void DrawPicture(const QImage* picture, int x, int y, std::optional<int> width = std::nullopt,
                     std::optional<int> height = std::nullopt);
    void DrawPicturePart(const QImage* picture, QRect destination, QRect source);
    // Decodes into the picture holder; null for empty or unreadable bytes.
    const QImage* LoadPicture(std::string_view bytes, int rotateFlip = 0);
    const QImage* LoadPictureFile(const std::string& path, int rotateFlip = 0);
    void DisposePicture() { holder_.Dispose(); }

    // The lesser drawing operations.
    Colour Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::optional<Colour> colour = std::nullopt);
    void FillRectangle(int left, int top, int right, int bottom);
    void InvertRectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void Circle(double x, double y, double radius);
    void RoundRectangle(int left, int top, int right, int bottom, int cornerWidth,
                        int cornerHeight);
    void Polygon(const std::vector<QPoint>& points, std::optional<int> count = std::nullopt);
    void PolylineTo(const std::vector<QPoint>& points, std::optional<int> count = std::nullopt);
    void PolyBezierTo(const std::vector<QPoint>& points, std::optional<int> count = std::nullopt);
    void ArcByAngles(double x, double y, double radius, double startDegrees, double endDegrees);
    // Fills one-pixel bands: direction 1 rows top to bottom, anything else columns left to right.
    void GradientBands(int x, int y, int width, int height, int direction, Colour from, Colour to);
    void MoveTo(int x, int y) { position_ = {x, y}; }
    QPoint CurrentPosition() const { return position_; }

    // Text at the text cursor (Write moves it to the end of the text, WriteLine to the next line)
    // or at a point.
    void SetTextCursor(std::optional<int> x, std::optional<int> y);
    QPoint TextCursor() const { return textCursor_; }
    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    void TextOut(std::optional<int> x, std::optional<int> y, std::string_view text);
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;

  private:
    void Fill(QImage& image, QRect area) const;
    void SetUpPainter(QPainter& painter) const;
    void SetUpTextPainter(QPainter& painter) const;
    int DrawText(QPoint at, std::string_view text, int* lastLineWidth);

    bool created_ = false;
    QImage image_;
    PictureHolder holder_;
    Colour background_ = 0;
    int penStyle_ = 0;
    int penWidth_ = 0;
    Colour penColour_ = 0;
    int brushStyle_ = 0;
    Colour brushColour_ = 0;
    Colour textColour_ = 0;
    Colour textBackground_ = 0xFFFFFF;
    bool transparentText_ = false;
    FontDescription font_;
    int spare_ = 0;
    QPoint textCursor_;
    QPoint position_;
};

}  // namespace vantaro::board
