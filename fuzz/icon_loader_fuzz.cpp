// The tray's icon loader on any bytes of an ICO file: no crash whatever the directory claims.
#include <QApplication>
#include <cstdint>
#include <cstdlib>

#include "shell/tray_icon.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QIcon icon = vantaro::shell::TrayIcon::IconFromIcoBytes(bytes);
    if (!icon.isNull()) icon.pixmap(16, 16);
    return 0;
}
