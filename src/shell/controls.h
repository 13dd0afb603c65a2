#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>

namespace vantaro::core {
class ControlValues;
}

namespace vantaro::shell {

// Controls carry their window-definition names as object names: handlers, the control values
// that workers read, and the tests all find them by those names.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text = {});
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked);
QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, int index);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr);

// A caption and its edit box side by side in a grid, at (row, column) and (row, column + 1).
QLineEdit* AddField(QGridLayout* grid, int row, int column, const QString& caption,
                    const char* name, const QString& text = {});

// Adds a page to a tab control. A page that is not shown still tells the tab control when the
// room it needs changes (its controls are made after the first map, its font grows), so the tab
// control stays as large as its largest page whichever one is shown, and what sits beside it
// does not move when another page is chosen.
void AddTabPage(QTabWidget* tabs, QWidget* page, const QString& caption);

// A colour button: shows its colour and lets the user pick another. The value is the colour
// as 0x00BBGGRR (red in the lowest byte), the form the effect recipes take.
class ColorPicker : public QPushButton {
    Q_OBJECT
  public:
    ColorPicker(QWidget* parent, const char* name, unsigned int colorValue);
    unsigned int ColorValue() const { return value_; }
    void SetColorValue(unsigned int value);

  signals:
    void ColorValueChanged(unsigned int value);

  private:
    unsigned int value_ = 0;
};

// Keeps the values of every named one-line edit box, check box, combo box and colour picker under
// root current in `values` (check boxes "1"/"0", combo boxes their selected index, edit boxes their
// text, colour pickers their value in decimal): written now and again on every change, so that
// workers read the window's state without touching a widget.
void MirrorControls(QWidget* root, core::ControlValues& values);

// Sets a control to a value in the form MirrorControls keeps (a combo box's index out of range
// leaves it as it is); its change signal then updates the mirrored value.
void SetControlValue(QWidget* control, const QString& value);

// The named child of root, or null.
template <typename T>
T* Control(const QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromUtf8(name));
}

}  // namespace vantaro::shell
