#include "shell/status_bar.h"

#include <algorithm>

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
// narrower, so that "内存:24GB" fits beside its icon. The processor's and the adapter's parts
// take what the others leave, up to these widths, their long names cut short with an ellipsis
// (the whole text is the part's tool tip); the memory, the usage and the batch's figures are
// short and always shown whole.
constexpr PartDefinition kParts[] = {
    {300, "CPU:"}, {270, "显卡:"}, {100, "内存:"}, {120, "CPU使用:"}, {50, ""}};

// A label that shows as much of its text as fits, ending in "…" when cut, and asks for no
// width of its own, so that the window can be narrower than the texts.
class ElidedLabel final : public QLabel {
  public:
    ElidedLabel(const QString& text, bool whole, QWidget* parent) : QLabel(parent), whole_(whole) {
        SetFullText(text);
    }
    void SetFullText(const QString& text) {
        full_ = text;
        Elide();
    }
    const QString& FullText() const { return full_; }
    QSize minimumSizeHint() const override {
        return whole_ ? sizeHint() : QSize(0, QLabel::minimumSizeHint().height());
    }
    QSize sizeHint() const override {
        return QSize(fontMetrics().horizontalAdvance(full_), QLabel::sizeHint().height());
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }

  private:
    void Elide() {
        // Until the layout has given it a width, the label holds its whole text.
        const bool cut = !whole_ && width() > 0;
        setText(cut ? fontMetrics().elidedText(full_, Qt::ElideRight, width()) : full_);
        if (whole_) updateGeometry();
    }
    QString full_;
    bool whole_;
};

ElidedLabel* PartLabel(QLabel* label) {
    return static_cast<ElidedLabel*>(label);
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("状态条1"));
    setSizeGripEnabled(false);
    auto* notice = new ElidedLabel(QString(), false, this);
    notice->setObjectName(QStringLiteral("通知栏"));
    notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    notice->hide();
    addWidget(notice, 1);
    notice_ = notice;
    for (int i = 0; i < 5; ++i) {
        const bool elided = i < 2;
        auto* part = new QWidget(this);
        if (elided) part->setMaximumWidth(kParts[i].width);
        part->setSizePolicy(elided ? QSizePolicy::Preferred : QSizePolicy::Minimum,
                            QSizePolicy::Preferred);
        if (!elided) part->setMinimumWidth(kParts[i].width / 2);
        auto* layout = new QHBoxLayout(part);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->setSpacing(3);
        if (i < 4) {
            auto* icon = new QLabel(part);
            icon->setPixmap(StatusIcon(i).pixmap(16, 16));
            layout->addWidget(icon);
        }
        // In the interface language at once: the label measures its text as it is made.
        auto* text = new ElidedLabel(Shown(std::string_view(kParts[i].text)), !elided, part);
        text->setObjectName(QStringLiteral("状态条1_%1").arg(i));
        if (elided) text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(text, 1);
        parts_[static_cast<size_t>(i)] = text;
        addPermanentWidget(part, elided ? kParts[i].width : 0);
    }
    // As high with a notice as with the parts and their icons, so that the pages above stay put.
    notice_->setVisible(true);
    const int withNotice = sizeHint().height();
    notice_->setVisible(false);
    setMinimumHeight(std::max(withNotice, sizeHint().height()));
    timer_->setObjectName(QStringLiteral("时钟2"));
    timer_->setInterval(2000);
    connect(timer_, &QTimer::timeout, this, &StatusBar::ShowUsage);
}

void StatusBar::ShowHardware(const platform::HardwareSummary& summary) {
    auto set = [this](int part, const QString& prefix, const std::string& value) {
        ElidedLabel* label = PartLabel(parts_[static_cast<size_t>(part)]);
        label->SetFullText(Shown(prefix) + QString::fromStdString(value));
        label->setToolTip(label->FullText());
    };
    set(0, QStringLiteral("CPU:"), summary.processor);
    set(1, QStringLiteral("显卡:"), summary.graphics);
    set(2, QStringLiteral("内存:"), summary.memory);
}

void StatusBar::ShowUsage() {
    const int usage = sampler_.Sample(platform::ReadProcessorTimes());
    PartLabel(parts_[3])->SetFullText(Shown(QStringLiteral("CPU使用率:%1%")).arg(usage));
}

void StatusBar::ShowNotice(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line = line.simplified();
    notice_->setToolTip(text.trimmed());
    notice_->setVisible(!line.isEmpty());
    for (int part = 0; part < 2; ++part) {
        parts_[static_cast<size_t>(part)]->parentWidget()->setVisible(line.isEmpty());
    }
    // The line is cut to the width it has now, not to the one it had while hidden.
    if (layout()) layout()->activate();
    PartLabel(notice_)->SetFullText(line);
}

QString StatusBar::PartText(int part) const {
    return PartLabel(parts_[static_cast<size_t>(part)])->FullText();
}

}  // namespace vantaro::shell
