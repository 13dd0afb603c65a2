#include "shell/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

const QColor kBlue(0, 136, 255);

struct BannerStyle {
    QColor from;
    QColor to;
    const char* title;
    const char* line;
};

const BannerStyle kBanners[] = {
    {QColor(0, 92, 180), QColor(0, 160, 255), "Vantaro", "拖入视频，一键批量处理"},
    {QColor(120, 40, 160), QColor(230, 90, 140), "批量下载", "M3U8 地址依次下载成 MP4"},
    {QColor(20, 120, 90), QColor(90, 200, 120), "屏幕录像", "桌面和声音一起录，F4 开始，F5 停止"},
};

QPixmap Square(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QPixmap BannerPicture(int number, bool titled) {
    const BannerStyle& style = kBanners[(number - 1 + 3) % 3];
    QPixmap pixmap(800, 96);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 800, 96);
    gradient.setColorAt(0, style.from);
    gradient.setColorAt(1, style.to);
    painter.fillRect(pixmap.rect(), gradient);
    // A film strip along the left edge.
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.setPen(Qt::NoPen);
    for (int x = 24; x < 800; x += 90) painter.drawEllipse(QPoint(x + number * 20, 48), 30, 30);
    if (!titled) {
        painter.end();
        return pixmap;
    }
    painter.setPen(Qt::white);
    // The title is large rather than bold: nothing else in the window is bold, and a bold face
    // of a CJK font costs megabytes.
    QFont font = painter.font();
    font.setPointSize(24);
    painter.setFont(font);
    painter.drawText(QRect(40, 10, 500, 44), Qt::AlignVCenter,
                     Shown(std::string_view(style.title)));
    font.setPointSize(12);
    painter.setFont(font);
    painter.drawText(QRect(40, 54, 600, 28), Qt::AlignVCenter, Shown(std::string_view(style.line)));
    return pixmap;
}

QPixmap InstructionsPicture() {
    QPixmap pixmap(300, 300);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawRoundedRect(QRect(40, 60, 220, 150), 18, 18);
    painter.setBrush(Qt::white);
    QPainterPath play;
    play.moveTo(125, 100);
    play.lineTo(185, 135);
    play.lineTo(125, 170);
    play.closeSubpath();
    painter.drawPath(play);
    painter.setPen(QColor(80, 80, 80));
    QFont font = painter.font();
    font.setPointSize(14);
    painter.setFont(font);
    painter.drawText(QRect(0, 225, 300, 40), Qt::AlignCenter, QStringLiteral("Vantaro"));
    return pixmap;
}

QIcon ContactIcon(int which) {
    QPixmap pixmap = Square(32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(which == 0 ? kBlue : QColor(40, 170, 90));
    painter.drawEllipse(2, 2, 28, 28);
    painter.setBrush(Qt::white);
    if (which == 0) {
        painter.drawRect(9, 11, 14, 10);  // a letter
    } else {
        painter.drawEllipse(10, 9, 12, 10);  // a speech bubble
        painter.drawRect(12, 18, 3, 5);
    }
    return QIcon(pixmap);
}

QIcon StatusIcon(int part) {
    static const QColor kColors[] = {kBlue, QColor(40, 170, 90), QColor(230, 140, 20),
                                     QColor(210, 60, 60)};
    QPixmap pixmap = Square(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kColors[part & 3]);
    painter.drawRoundedRect(QRect(1, 1, 14, 14), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawRect(5, 5, 6, 6);
    return QIcon(pixmap);
}

}  // namespace vantaro::shell
