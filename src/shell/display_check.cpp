#include "shell/display_check.h"

#include <QString>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

constexpr const char* kNoDisplay =
    "没有找到可以打开窗口的显示器（DISPLAY 或 WAYLAND_DISPLAY）；vantaro-cli 不需要显示器";

// A message of Qt's, kept whole: the context's texts may not outlive the call.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    std::string function;
    std::string category;
    int line;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

// The line in the interface language. No application is there to hold a catalogue yet, so the
// catalogue is asked directly.
QString NoDisplayLine() {
    const QString source = QString::fromUtf8(kNoDisplay);
    if (PreferredInterfaceLanguage() != InterfaceLanguage::English) return source;
    QTranslator catalogue;
    if (!catalogue.load(QStringLiteral(":/i18n/vantaro_en.qm"))) return source;
    const QString shown = catalogue.translate("Vantaro", kNoDisplay);
    return shown.isEmpty() ? source : shown;
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        Held().push_back({type, context.file ? context.file : "",
                          context.function ? context.function : "",
                          context.category ? context.category : "", context.line, text});
        return;
    }
    // The platform's own words on why it did not start ("could not connect to display :5"),
    // not its advice on reinstalling.
    std::fprintf(stderr, "%s\n", NoDisplayLine().toLocal8Bit().constData());
    for (const HeldMessage& message : Held()) {
        if (QString::fromStdString(message.category).startsWith(QStringLiteral("qt.qpa"))) {
            std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
        }
    }
    std::fflush(stderr);
    // Half made, the application must not be taken down by the exit's destructors.
    std::_Exit(1);
}

}  // namespace

DisplayCheck::DisplayCheck() {
    previousHandler = qInstallMessageHandler(HoldOrEnd);
}

DisplayCheck::~DisplayCheck() {
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> held;
    held.swap(Held());
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        if (previousHandler) {
            previousHandler(message.type, context, message.text);
        } else {
            qt_message_output(message.type, context, message.text);
        }
    }
}

}  // namespace vantaro::shell
