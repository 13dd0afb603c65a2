#include "shell/controls.h"

#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include "core/control_values.h"
#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

template <typename T>
T* Named(T* control, const char* name) {
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

QColor ToQColor(unsigned int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

unsigned int FromQColor(const QColor& color) {
    return static_cast<unsigned int>(color.red()) | static_cast<unsigned int>(color.green()) << 8 |
           static_cast<unsigned int>(color.blue()) << 16;
}

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// Writes the control's value now and again whenever `signal` fires.
template <typename Widget, typename Signal, typename Read>
void Mirror(Widget* control, core::ControlValues& values, Signal signal, Read read) {
    const std::string key = Utf8(control->objectName());
    values.Set(key, read(control));
    QObject::connect(control, signal, control,
                     [&values, control, key, read] { values.Set(key, read(control)); });
}

}  // namespace

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text) {
    return Named(new QLineEdit(text, parent), name);
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked) {
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, int index) {
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    box->setCurrentIndex(index);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    return Named(new QPushButton(caption, parent), name);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromUtf8(name));
    return label;
}

QLineEdit* AddField(QGridLayout* grid, int row, int column, const QString& caption,
                    const char* name, const QString& text) {
    QWidget* parent = grid->parentWidget();
    QLabel* label = MakeLabel(parent, caption);
    grid->addWidget(label, row, column);
    auto* edit = MakeEdit(parent, name, text);
    // A screen reader names the box by its caption, and the caption's key reaches the box.
    label->setBuddy(edit);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

void AddTabPage(QTabWidget* tabs, QWidget* page, const QString& caption) {
    // Qt passes a hidden widget's size changes on only when it keeps its size while hidden; the
    // stack of pages counts every page anyway.
    QSizePolicy policy = page->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    page->setSizePolicy(policy);
    tabs->addTab(page, caption);
}

ColorPicker::ColorPicker(QWidget* parent, const char* name, unsigned int colorValue)
    : QPushButton(parent) {
    setObjectName(QString::fromUtf8(name));
    setFixedSize(QSize(40, 22).expandedTo(minimumSizeHint()));
    // The button shows a colour and no caption: say what it is for.
    setAccessibleName(Shown(QStringLiteral("选择颜色")));
    SetColorValue(colorValue);
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ToQColor(value_), this);
        if (chosen.isValid()) SetColorValue(FromQColor(chosen));
    });
}

void ColorPicker::SetColorValue(unsigned int value) {
    value_ = value & 0xFFFFFF;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(ToQColor(value_).name()));
    emit ColorValueChanged(value_);
}

void MirrorControls(QWidget* root, core::ControlValues& values) {
    // Unnamed children (a combo box's own line edit, say) are parts of a control, not controls.
    // The multi-line boxes are logs that no worker reads, so they are left out.
    for (auto* edit : root->findChildren<QLineEdit*>()) {
        if (edit->objectName().isEmpty()) continue;
        Mirror(edit, values, &QLineEdit::textChanged,
               [](const QLineEdit* e) { return Utf8(e->text()); });
    }
    for (auto* box : root->findChildren<QCheckBox*>()) {
        if (box->objectName().isEmpty()) continue;
        Mirror(box, values, &QCheckBox::toggled,
               [](const QCheckBox* b) { return std::string(b->isChecked() ? "1" : "0"); });
    }
    for (auto* box : root->findChildren<QComboBox*>()) {
        if (box->objectName().isEmpty()) continue;
        Mirror(box, values, &QComboBox::currentIndexChanged,
               [](const QComboBox* b) { return std::to_string(b->currentIndex()); });
    }
    for (auto* box : root->findChildren<QSpinBox*>()) {
        if (box->objectName().isEmpty()) continue;
        Mirror(box, values, &QSpinBox::valueChanged,
               [](const QSpinBox* b) { return std::to_string(b->value()); });
    }
    for (auto* picker : root->findChildren<ColorPicker*>()) {
        Mirror(picker, values, &ColorPicker::ColorValueChanged,
               [](const ColorPicker* p) { return std::to_string(p->ColorValue()); });
    }
}

void SetControlValue(QWidget* control, const QString& value) {
    if (auto* picker = qobject_cast<ColorPicker*>(control)) {
        picker->SetColorValue(value.toUInt());
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value == QStringLiteral("1"));
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        const int index = value.toInt();
        if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
    } else if (auto* box = qobject_cast<QSpinBox*>(control)) {
        box->setValue(value.toInt());
    } else if (auto* box = qobject_cast<QDoubleSpinBox*>(control)) {
        box->setValue(value.toDouble());
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setText(value);
    }
}

}  // namespace vantaro::shell
