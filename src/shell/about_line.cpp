#include "shell/about_line.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "core/tool_runner.h"
#include "platform/tool_location.h"
#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

QString ProgramVersion() {
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty()) return version;
#ifdef VANTARO_VERSION
    return QStringLiteral(VANTARO_VERSION);
#else
    return {};
#endif
}

// The tool's answer to "-version", asked on a thread of its own through the runner like every
// other run of the tool: the tool gets only its pipes and a group of its own, and it ends with
// the program. Owned by the label: a window closed before the answer ends the run and then
// waits for the thread, which the ended tool lets go at once.
class VersionLook final : public QObject {
  public:
    VersionLook(QObject* owner, const std::string& tool, std::function<void(QString)> answered)
        : QObject(owner), answered_(std::move(answered)) {
        // A tool that does not answer at all is not waited for as long as a row's.
        runner_.SetStallLimit(kSilenceLimitSeconds);
        thread_ = std::thread([this, tool] {
            std::string banner;
            const core::RunResult result = runner_.Run(
                {tool, "-version"},
                [&banner](std::string_view chunk) {
                    if (banner.size() < kBannerLimit) banner.append(chunk);
                },
                [this] { return ending_.load(); });
            if (!result.started || result.terminated || result.stalled) return;
            const QString text = QString::fromStdString(banner);
            // Queued to the label's thread; dropped if this has gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, text] {
                    answered_(text);
                    deleteLater();
                },
                Qt::QueuedConnection);
        });
    }
    ~VersionLook() override {
        ending_ = true;
        runner_.Terminate();
        thread_.join();
    }

  private:
    static constexpr int kSilenceLimitSeconds = 10;
    static constexpr std::size_t kBannerLimit = 4096;  // the first line is all that is read
    std::function<void(QString)> answered_;
    core::ToolRunner runner_;
    std::atomic<bool> ending_{false};
    std::thread thread_;
};

}  // namespace

QString AboutLine(const QString& programVersion, const QString& toolPath,
                  const QString& toolVersion) {
    const QString program = QStringLiteral("Vantaro ") + programVersion;
    if (toolPath.isEmpty()) return program + Shown(QStringLiteral("，没有找到 FFmpeg"));
    QString line = program + Shown(QStringLiteral("，使用 FFmpeg：")) + toolPath;
    if (!toolVersion.isEmpty()) line += Shown(QStringLiteral("（版本 %1）")).arg(toolVersion);
    return line;
}

QString ToolVersionFromBanner(const QString& banner) {
    static const QRegularExpression kVersion(QStringLiteral("^\\S+ version (\\S+)"));
    const QRegularExpressionMatch match = kVersion.match(banner);
    return match.hasMatch() ? match.captured(1) : QString();
}

void ShowAboutLine(QLabel* label, const QString& text, const std::string& runDirectory) {
    const platform::ToolLocation tool =
        platform::LocateTool(runDirectory, platform::ToolUse::Processing);
    const QString toolPath = QString::fromStdString(tool.path);
    const QString version = ProgramVersion();
    label->setText(text + AboutLine(version, toolPath, {}));
    if (!tool.Found()) return;
    // Owned by the label, so that a window closed before the answer ends the run with it.
    new VersionLook(label, tool.path, [=](const QString& banner) {
        const QString toolVersion = ToolVersionFromBanner(banner);
        if (!toolVersion.isEmpty())
            label->setText(text + AboutLine(version, toolPath, toolVersion));
    });
}

}  // namespace vantaro::shell
