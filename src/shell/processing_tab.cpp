#include "shell/processing_tab.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QVBoxLayout>

#include "core/processing_context.h"
#include "shell/controls.h"
#include "shell/drop_target.h"
#include "shell/file_manager.h"
#include "shell/focus_return.h"
#include "shell/interface_language.h"
#include "shell/notice_box.h"

namespace vantaro::shell {

namespace {

// `高级选择夹2`: never smaller than its designed 640 × 253, larger where its pages need it.
class OperationsTabs : public QTabWidget {
  public:
    using QTabWidget::QTabWidget;
    QSize minimumSizeHint() const override {
        return QTabWidget::minimumSizeHint().expandedTo(QSize(640, 253));
    }
};

}  // namespace

ProcessingTab::ProcessingTab(core::ProcessingContext& context, QWidget* parent)
    : QWidget(parent), dropImport(new DropImportWorker(context.list, this)), context_(context) {
    dropImport->listing = [this] { return ListingChoice(); };
    dropImport->leftOut = [this](const core::LeftOutVideos& leftOut) { SayLeftOut(leftOut); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list = new ProcessingListView(context, this);
    list->clearRows = [this] { dropImport->Clear(); };
    // 273 pixels high in the window definition; here it takes the height the tallest operation
    // page leaves at the designed window size (200 to 245 pixels with the desktop's default
    // font), the same whichever page is shown. A larger font makes the window taller rather
    // than the list shorter than this; a menu bar may take a little of it.
    list->setMinimumHeight(180);
    list->resize(list->width(), 273);
    layout->addWidget(list, 1);

    auto* lower = new QHBoxLayout;
    layout->addLayout(lower);
    operations = new OperationsTabs(this);
    operations->setObjectName(QStringLiteral("高级选择夹2"));
    operations->setUsesScrollButtons(false);
    // The list above takes the height the pages do not need.
    operations->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    conversion = new ConversionPage(operations);
    subtitle = new SubtitlePage(operations);
    watermark = new WatermarkPage(operations);
    removal = new RemovalPage(operations);
    clip = new ClipPage(operations);
    effects = new EffectsPage(operations);
    pip = new PipPage(operations);
    settings = new SettingsPage(operations);
    // In the interface language from the start: a tab bar measures its texts as they are added.
    AddTabPage(operations, conversion, Shown(QStringLiteral("转码功能")));
    AddTabPage(operations, subtitle, Shown(QStringLiteral("添加字幕")));
    AddTabPage(operations, watermark, Shown(QStringLiteral("图片水印")));
    AddTabPage(operations, removal, Shown(QStringLiteral("去除水印")));
    AddTabPage(operations, clip, Shown(QStringLiteral("视频广告")));
    AddTabPage(operations, effects, Shown(QStringLiteral("辅助杂项")));
    AddTabPage(operations, pip, Shown(QStringLiteral("画中画特效")));
    AddTabPage(operations, settings, Shown(QStringLiteral("软件设置")));
    lower->addWidget(operations, 1);

    auto* side = new QVBoxLayout;
    lower->addLayout(side);
    QLabel* rootCaption = MakeLabel(this, QStringLiteral("当前保存路径："));
    side->addWidget(rootCaption);
    outputRoot = MakeEdit(this, "编辑框_下载路径");
    rootCaption->setBuddy(outputRoot);
    side->addWidget(outputRoot);
    chooseRoot = MakeButton(this, "按钮_路径", QStringLiteral("更改保存路径"));
    openRoot = MakeButton(this, "按钮_打开保存目录", QStringLiteral("打开保存目录"));
    side->addWidget(chooseRoot);
    side->addWidget(openRoot);
    side->addStretch(1);

    connect(chooseRoot, &QPushButton::clicked, this, [this] {
        const QPointer<QWidget> focused = FocusBeforeDialog(window(), chooseRoot);
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("请选择目录"),
                                                                 outputRoot->text());
        ReturnFocusAfterDialog(focused);
        if (!folder.isEmpty()) outputRoot->setText(QDir::toNativeSeparators(folder));
    });
    connect(openRoot, &QPushButton::clicked, this, [this] {
        // A desktop without a file manager says so in the window, not only on standard error.
        file_manager::OpenFolder(outputRoot->text(), [this](const file_manager::Outcome& outcome) {
            if (!outcome.shown) {
                ShowNotice(this, {outcome.reason.toStdString(), core::NoticeIcon::Warning});
            }
        });
    });
    // The whole drop as one request: its paths are listed as drops one after another, and the
    // missing ones are said once.
    new DropTarget("拖放对象1", list, DropTarget::DropHandler([this](const QStringList& paths) {
                       AddAllAsDropped(paths,
                                       [this](const QStringList& missing) { SayMissing(missing); });
                   }));
}

void ProcessingTab::BuildHiddenPages() {
    subtitle->Build();
    watermark->Build();
    removal->Build();
    clip->Build();
    effects->Build();
    pip->Build();
    settings->Build();
    connect(clip->musicStart, &QPushButton::clicked, this, [this] {
        ShowNotice(this, {"还没写...^_^ ", core::NoticeIcon::None});
    });
    AttachDropTargets();
}

void ProcessingTab::AddAsDropped(const QString& path) {
    dropImport->Replace({path});
}

void ProcessingTab::AddAllAsDropped(const QStringList& paths,
                                    std::function<void(const QStringList& missing)> missing) {
    dropImport->Replace(paths, std::move(missing));
}

void ProcessingTab::Append(const QStringList& paths) {
    dropImport->Append(paths, [this](const std::string& error) {
        if (!error.empty()) ShowNotice(this, {error, core::NoticeIcon::Warning});
    });
}

void ProcessingTab::SayMissing(const QStringList& missing) {
    if (missing.isEmpty()) return;
    QString text;
    if (missing.size() == 1) {
        text = Shown(QStringLiteral("找不到：")) + QDir::toNativeSeparators(missing.front());
    } else {
        // A long drop names its first paths; the count says how many there were.
        constexpr int kNamed = 10;
        text = Shown(QStringLiteral("找不到这 %1 个路径：")).arg(missing.size());
        for (int i = 0; i < missing.size() && i < kNamed; ++i) {
            text += QLatin1Char('\n') + QDir::toNativeSeparators(missing[i]);
        }
        if (missing.size() > kNamed) text += QStringLiteral("\n…");
    }
    ShowNotice(this, {text.toStdString(), core::NoticeIcon::Warning});
}

core::ListingOptions ProcessingTab::ListingChoice() const {
    core::ListingOptions options;
    options.allVideoTypes = context_.controls.Checked(core::kAllVideoTypesControl);
    return options;
}

void ProcessingTab::SayLeftOut(const core::LeftOutVideos& leftOut) {
    if (leftOut.Total() == 0) return;
    emit VideosLeftOut(Shown(QStringLiteral("未列出 %1 个其他格式的视频（%2），"
                                            "在软件设置中勾选“也列出其他视频格式”可列出它们"))
                           .arg(leftOut.Total())
                           .arg(QString::fromStdString(leftOut.TypesText())));
}

void ProcessingTab::AttachDropTargets() {
    // On the path boxes each dropped file replaces the text, so the last one stays.
    auto fill = [](QLineEdit* box) {
        return [box](const QString& path) { box->setText(QDir::toNativeSeparators(path)); };
    };
    new DropTarget("拖放对象2", subtitle->subtitlePath, fill(subtitle->subtitlePath));
    new DropTarget("拖放对象3", watermark->logoPath, fill(watermark->logoPath));
    new DropTarget("拖放对象4", pip->insetPath, fill(pip->insetPath));
    new DropTarget("拖放对象7", clip->musicPath, fill(clip->musicPath));
}

}  // namespace vantaro::shell
