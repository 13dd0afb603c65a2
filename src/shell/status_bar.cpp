#include "shell/status_bar.h"

#include "shell/interface_language.h"

#include <QHBoxLayout>

#include "shell/artwork.h"

namespace vantaro::shell {

namespace {

struct PartDefinition {
    int width;
    const char* text;
};

// Texts of the window definition. The memory part is wider than designed and the adapter part
// narrower, so that "内存:24GB" fits beside its icon.
constexpr PartDefinition kParts[] = {
    {300, "CPU:"}, {270, "显卡:"}, {100, "内存:"}, {120, "CPU使用:"}, {50, ""}};

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("状态条1"));
    setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        auto* part = new QWidget(this);
        part->setFixedWidth(kParts[i].width);
        auto* layout = new QHBoxLayout(part);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->setSpacing(3);
        if (i < 4) {
            auto* icon = new QLabel(part);
            icon->setPixmap(StatusIcon(i).pixmap(16, 16));
            layout->addWidget(icon);
        }
        auto* text = new QLabel(QString::fromUtf8(kParts[i].text), part);
        text->setObjectName(QStringLiteral("状态条1_%1").arg(i));
        layout->addWidget(text, 1);
        parts_[static_cast<size_t>(i)] = text;
        addPermanentWidget(part);
    }
    timer_->setObjectName(QStringLiteral("时钟2"));
    timer_->setInterval(2000);
    connect(timer_, &QTimer::timeout, this, &StatusBar::ShowUsage);
}

void StatusBar::ShowHardware(const platform::HardwareSummary& summary) {
    auto set = [this](int part, const QString& prefix, const std::string& value) {
        QLabel* label = parts_[static_cast<size_t>(part)];
        label->setText(Shown(prefix) + QString::fromStdString(value));
        label->setToolTip(label->text());
    };
    set(0, QStringLiteral("CPU:"), summary.processor);
    set(1, QStringLiteral("显卡:"), summary.graphics);
    set(2, QStringLiteral("内存:"), summary.memory);
}

void StatusBar::ShowUsage() {
    const int usage = sampler_.Sample(platform::ReadProcessorTimes());
    parts_[3]->setText(Shown(QStringLiteral("CPU使用率:%1%")).arg(usage));
}

QString StatusBar::PartText(int part) const {
    return parts_[static_cast<size_t>(part)]->text();
}

}  // namespace vantaro::shell
