#include "shell/power_off_prompt.h"

#include <QVBoxLayout>

#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

// The count-down's own text, in the interface language, with the seconds left.
QString CountdownText(const operations::PowerOffCountdown& countdown) {
    return ShownCount(QStringLiteral("全部完毕，%n 秒后自动关机"), countdown.SecondsLeft());
}

}  // namespace

PowerOffPrompt::PowerOffPrompt(platform::PowerOff& powerOff,
                               std::function<void(const core::Notice&)> notify, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      countdown_(powerOff),
      notify_(std::move(notify)),
      text_(new QLabel(this)),
      cancel_(new QPushButton(QStringLiteral("取消关机"), this)),
      clock_(new QTimer(this)) {
    setObjectName(QStringLiteral("自动关机"));
    setWindowTitle(QStringLiteral("自动关机"));
    text_->setObjectName(QStringLiteral("标签_关机倒计时"));
    cancel_->setObjectName(QStringLiteral("按钮_取消关机"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(cancel_);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &PowerOffPrompt::Tick);
    connect(cancel_, &QPushButton::clicked, this, &PowerOffPrompt::Cancel);
}

void PowerOffPrompt::Begin() {
    countdown_.Start();
    text_->setText(CountdownText(countdown_));
    show();
    raise();
    clock_->start();
}

void PowerOffPrompt::Cancel() {
    countdown_.Cancel();
    End();
}

bool PowerOffPrompt::Tick() {
    if (!countdown_.Active()) return false;
    if (countdown_.Tick()) {
        text_->setText(CountdownText(countdown_));
        return true;
    }
    End();
    if (!countdown_.Error().empty()) {
        notify_({"自动关机失败：" + countdown_.Error(), core::NoticeIcon::Error});
    }
    return false;
}

void PowerOffPrompt::End() {
    clock_->stop();
    hide();
}

}  // namespace vantaro::shell
