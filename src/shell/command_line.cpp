#include "shell/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>
#include <cstring>

#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        Shown(QStringLiteral("Vantaro：FFmpeg 批量处理、M3U8 批量下载和屏幕录像。")));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 Shown(QStringLiteral("视频文件或文件夹，像拖到列表上一样加入；")) +
                                     Shown(QStringLiteral("程序已在运行时交给已打开的窗口。")),
                                 QStringLiteral("[PATH...]"));
}

bool AsksForInformation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0) return false;
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argument, option) == 0) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<int> AnswerInformationRequest(int argc, char** argv) {
    if (!AsksForInformation(argc, argv)) return std::nullopt;
    // A console application is enough to print, and needs no display.
    QCoreApplication app(argc, argv);
    InstallInterfaceLanguage(app, PreferredInterfaceLanguage());
    QCommandLineParser parser;
    Describe(parser);
    parser.process(app);  // prints and ends the program
    return 0;
}

QStringList StartPaths(const QCoreApplication& app) {
    QCommandLineParser parser;
    Describe(parser);
    parser.process(app);
    QStringList paths;
    for (const QString& argument : parser.positionalArguments()) {
        const QUrl url(argument);
        const QString path = url.isLocalFile() && argument.startsWith(QStringLiteral("file:"))
                                 ? url.toLocalFile()
                                 : argument;
        paths << QFileInfo(path).absoluteFilePath();
    }
    return paths;
}

}  // namespace vantaro::shell
