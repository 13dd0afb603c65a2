#include "shell/banner.h"

#include <QEvent>
#include <QMouseEvent>

#include "shell/artwork.h"
#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

const QColor kActive(0, 136, 255);
const QColor kIdle(Qt::white);

// The number is drawn in a colour of its own too: the desktop's text colour is light in a dark
// theme and would vanish on the white of an idle indicator.
void Paint(QLabel* indicator, const QColor& color) {
    QPalette palette = indicator->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, color == kIdle ? QColor(Qt::black) : QColor(Qt::white));
    indicator->setPalette(palette);
}

}  // namespace

Banner::Banner(QWidget* parent) : QLabel(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("图片框3"));
    setFixedSize(800, 96);
    for (int i = 0; i < 3; ++i) {
        auto* indicator = new QLabel(QString::number(i + 1), this);
        indicator->setObjectName(QStringLiteral("标签%1").arg(i + 1));
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setAutoFillBackground(true);
        // Side by side near the right end, 16 pixels apart, the last one as far from the end.
        indicator->setGeometry(704 + i * 32, 72, 16, 16);
        indicator->setAccessibleName(Shown(QStringLiteral("横幅图片 %1")).arg(i + 1));
        indicator->installEventFilter(this);
        indicators_[static_cast<size_t>(i)] = indicator;
    }
    Show(1);
    timer_->setObjectName(QStringLiteral("时钟3"));
    connect(timer_, &QTimer::timeout, this, &Banner::Advance);
}

int Banner::ActiveIndicator() const {
    for (int i = 0; i < 3; ++i) {
        if (indicators_[static_cast<size_t>(i)]->palette().color(QPalette::Window) == kActive) {
            return i + 1;
        }
    }
    return 0;
}

void Banner::Show(int number) {
    for (int i = 0; i < 3; ++i) {
        Paint(indicators_[static_cast<size_t>(i)], i + 1 == number ? kActive : kIdle);
    }
    setPixmap(BannerPicture(number, titled_));
    picture_ = number;
}

void Banner::ShowTitles() {
    if (titled_) return;
    titled_ = true;
    Show(picture_);
    if (isVisible()) repaint();
}

void Banner::Advance() {
    const int active = ActiveIndicator();
    if (active == 0) return;
    Show(active % 3 + 1);
}

bool Banner::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 3; ++i) {
            if (watched == indicators_[static_cast<size_t>(i)]) {
                Show(i + 1);
                return true;
            }
        }
    }
    return QLabel::eventFilter(watched, event);
}

}  // namespace vantaro::shell
