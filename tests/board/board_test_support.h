#pragma once

#include <QImage>
#include <QPoint>
#include <map>
#include <string>

#include "board/removal_fields.h"

class QWidget;

namespace vantaro::test {

// The one application of the test program, on Qt's offscreen platform.
void EnsureApplication();

// The removal fields as a plain map, as the main window's edit boxes would hold them.
class FieldMap final : public board::RemovalFields {
  public:
    std::string Text(const std::string& control) const override;
    void SetText(const std::string& control, const std::string& text) override;
    std::map<std::string, std::string> values;
};

// Pointer events sent straight to a widget, at client points.
void Press(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void MoveTo(QWidget* widget, QPoint point);
void Release(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);

// A picture file of the size in one colour.
bool WritePicture(const std::string& path, int width, int height, const char* format = "JPG");

}  // namespace vantaro::test
