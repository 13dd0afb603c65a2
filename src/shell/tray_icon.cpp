#include "shell/tray_icon.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QtEndian>
#include <algorithm>
#include <cstdint>

#include "core/icon_bitmap.h"
#include "shell/desktop_notifications.h"
#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

QSystemTrayIcon::MessageIcon MessageIconFor(platform::BalloonIcon icon) {
    switch (icon) {
        case platform::BalloonIcon::Information:
            return QSystemTrayIcon::Information;
        case platform::BalloonIcon::Warning:
            return QSystemTrayIcon::Warning;
        case platform::BalloonIcon::Error:
            return QSystemTrayIcon::Critical;
        case platform::BalloonIcon::None:
            break;
    }
    return QSystemTrayIcon::NoIcon;
}

}  // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent),
      menu_(new QMenu(QStringLiteral("小单"))),
      toggle_(menu_->addAction(QStringLiteral("显示隐藏"))),
      exit_(menu_->addAction(QStringLiteral("退出"))) {
    menu_->setObjectName(QStringLiteral("小单"));
    connect(toggle_, &QAction::triggered, this, &TrayIcon::ToggleRequested);
    connect(exit_, &QAction::triggered, this, &TrayIcon::ExitRequested);
}

// Made when first needed: the platform's tray icon connects to the session bus, which the
// window's first showing need not wait for.
QSystemTrayIcon* TrayIcon::Icon() {
    if (tray_) return tray_;
    tray_ = new QSystemTrayIcon(this);
    tray_->setContextMenu(menu_);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::DoubleClick) emit ToggleRequested();
            });
    return tray_;
}

TrayIcon::~TrayIcon() {
    Remove();
    delete menu_;
}

bool TrayIcon::Add(const QIcon& icon, const QString& tip) {
    HideBalloon();
    Icon()->setIcon(icon);
    tray_->setToolTip(tip);
    tray_->show();
    added_ = true;
    return DesktopHasTray();
}

void TrayIcon::Remove() {
    if (tray_) tray_->hide();
    added_ = false;
}

void TrayIcon::ShowBalloon(const std::string& title, const std::string& text,
                           platform::BalloonIcon icon, int timeoutMs) {
    QMetaObject::invokeMethod(
        this,
        [this, title = QString::fromStdString(title), text = QString::fromStdString(text), icon,
         timeoutMs] { ShowBalloonNow(title, text, icon, timeoutMs); },
        Qt::QueuedConnection);
}

void TrayIcon::ShowBalloonNow(const QString& sourceTitle, const QString& sourceText,
                              platform::BalloonIcon icon, int timeoutMs) {
    // The row's path inside the text stays as it is; the program's words around it are shown in
    // the interface language.
    const QString title = ShownMessage(sourceTitle);
    const QString text = ShownMessage(sourceText);
    const QString notice = title + QLatin1Char(' ') + text;
    if (added_ && DesktopHasTray() && QSystemTrayIcon::supportsMessages()) {
        tray_->showMessage(title, text, MessageIconFor(icon), timeoutMs);
    } else if (desktop_notifications::Available()) {
        const QPointer<TrayIcon> tray(this);
        desktop_notifications::Send(
            title, text, timeoutMs, notification_,
            [tray](quint32 id) {
                if (tray) tray->notification_ = id;
            },
            [tray, notice, timeoutMs] {
                if (tray) emit tray->NoticeInWindow(notice, timeoutMs);
            });
    } else {
        emit NoticeInWindow(notice, timeoutMs);
    }
}

void TrayIcon::HideBalloon() {
    emit NoticeInWindow(QString(), 0);
}

void TrayIcon::Modify(const QString& tip, const QIcon& icon) {
    if (!tip.isNull()) Icon()->setToolTip(tip);
    if (!icon.isNull()) Icon()->setIcon(icon);
}

QIcon TrayIcon::IconFromIcoBytes(const QByteArray& bytes) {
    constexpr int kHeader = 6;
    constexpr int kEntry = 16;
    if (bytes.size() < kHeader) return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const int count = qFromLittleEndian<quint16>(data + 4);
    int chosen = -1;
    for (int i = 0; i < count && kHeader + (i + 1) * kEntry <= bytes.size(); ++i) {
        if (chosen < 0) chosen = i;
        if (data[kHeader + i * kEntry] == 16) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) return {};
    const uchar* entry = data + kHeader + chosen * kEntry;
    const qint64 size = qFromLittleEndian<quint32>(entry + 8);
    const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
    if (offset >= bytes.size()) return {};
    const QByteArray image = bytes.mid(offset, std::min<qint64>(size, bytes.size() - offset));
    // The kind the program carries is read here: Qt's reader for icon files is a plugin, and
    // looking for it loads every image plugin before the window can show.
    if (auto pixels = core::DecodeIconBitmap(reinterpret_cast<const unsigned char*>(image.data()),
                                             static_cast<std::size_t>(image.size()))) {
        QImage picture(pixels->width, pixels->height, QImage::Format_ARGB32);
        for (int y = 0; y < pixels->height; ++y) {
            std::copy_n(pixels->argb.data() + static_cast<std::size_t>(y) * pixels->width,
                        pixels->width, reinterpret_cast<std::uint32_t*>(picture.scanLine(y)));
        }
        return QIcon(QPixmap::fromImage(picture));
    }
    // Qt reads whole ICO files, so the chosen image gets a one-entry file of its own.
    QByteArray single(reinterpret_cast<const char*>(data), kHeader);
    qToLittleEndian<quint16>(1, reinterpret_cast<uchar*>(single.data()) + 4);
    QByteArray directory(reinterpret_cast<const char*>(entry), kEntry);
    qToLittleEndian<quint32>(static_cast<quint32>(image.size()),
                             reinterpret_cast<uchar*>(directory.data()) + 8);
    qToLittleEndian<quint32>(kHeader + kEntry, reinterpret_cast<uchar*>(directory.data()) + 12);
    QImage picture = QImage::fromData(single + directory + image, "ICO");
    if (picture.isNull()) picture = QImage::fromData(image);  // a PNG image inside the file
    if (picture.isNull()) return {};
    return QIcon(QPixmap::fromImage(picture));
}

bool TrayIcon::DesktopHasTray() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace vantaro::shell
