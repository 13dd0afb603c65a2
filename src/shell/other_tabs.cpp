#include "shell/other_tabs.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QUrl>
#include <algorithm>

#include "download/download_list.h"
#include "shell/about_line.h"
#include "shell/artwork.h"
#include "shell/controls.h"
#include "shell/interface_language.h"
#include "shell/plain_header.h"
#include "shell/product_settings.h"

namespace vantaro::shell {

namespace {

QPlainTextEdit* MakeLogBox(QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setReadOnly(true);
    return box;
}

// The download list's columns and widths until the download's model replaces this one.
QStandardItemModel* DownloadHeaders(QObject* parent) {
    auto* model = new QStandardItemModel(0, 4, parent);
    model->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("文件名称"),
                                      QStringLiteral("下载地址"), QStringLiteral("下载状态")});
    return model;
}

QString InstructionsText() {
    return Shown(QStringLiteral(
        "1. 把视频文件或文件夹拖到“短视频处理”页的列表里，同一文件夹的视频都会列出。\n\n"
        "2. 在下面的功能页选好设置，点对应的按钮，列表里每个视频依次处理，"
        "结果放在“当前保存路径”下按功能命名的文件夹里。\n\n"
        "3. 列表上点右键可以全选、删除、复制，也可以停止正在处理的视频。\n\n"
        "4. “M3U8批量下载”页把一串直播流地址依次下载成 MP4 文件，"
        "可以把任务列表文件拖到下载列表上。\n\n"
        "5. “屏幕录像”页录制整个桌面和声音，F4 开始，F5 停止。\n\n"
        "你好呀 (^_^)/\n"
        "本软件基于开源项目 FFmpeg 制作，只是把几个常用的小功能集中在一起。\n"
        "软件很简单，有些功能还没有完成。\n"));
}

// The instructions' text box of the window definition; its picture stands beside it.
constexpr QSize kDesignedTextSize(425, 432);

// Wrapped text that is always shown whole beside a picture of fixed size. It asks for the least
// width, from its designed one up, at which the text fits the height it has anyway (its designed
// height, or more where the other pages make the window taller), so that a larger font or a
// longer translation widens the text rather than pushing into the picture or making the window
// taller; a text that fits no width it may take asks for the height it needs at the widest.
// Wrapping never needs more lines in a wider box, so any width the layout gives it shows the
// text whole.
class WrappedText : public QLabel {
  public:
    WrappedText(const QString& text, QWidget* parent, std::function<int()> room)
        : QLabel(text, parent), room_(std::move(room)) {}

    QSize minimumSizeHint() const override {
        const int height = std::max(kDesignedTextSize.height(), room_());
        if (least_.isValid() && leastFor_ == text() && leastFont_ == font() &&
            leastHeight_ == height) {
            return least_;
        }
        int low = kDesignedTextSize.width();
        int high = kDesignedTextSize.width() * 3;
        if (heightForWidth(high) > height) low = high;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (heightForWidth(middle) > height) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        least_ = QSize(low, std::max(heightForWidth(low), kDesignedTextSize.height()));
        leastFor_ = text();
        leastFont_ = font();
        leastHeight_ = height;
        return least_;
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

  private:
    std::function<int()> room_;
    mutable QSize least_;
    mutable QString leastFor_;
    mutable QFont leastFont_;
    mutable int leastHeight_ = 0;
};

void OpenContactLink() {
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(kContactLink)));
}

}  // namespace

DownloadTab::DownloadTab(QWidget* parent) : QWidget(parent) {}

void DownloadTab::Build() {
    auto* grid = new QGridLayout(this);
    list = new QTableView(this);
    list->setObjectName(QStringLiteral("超级列表框_m3u8"));
    list->setAccessibleName(Shown(QStringLiteral("下载列表")));
    list->setTabKeyNavigation(false);
    list->setHorizontalHeader(new PlainHeader(list));
    list->setModel(DownloadHeaders(list));
    list->verticalHeader()->hide();
    SetColumnWidths(list, download::kDownloadColumnWidths.data(), download::kDownloadColumnCount,
                    download::download_status::kAll);
    grid->addWidget(list, 0, 0, 6, 3);

    auto* side = new QGridLayout;
    grid->addLayout(side, 0, 3, 6, 1);
    address = AddField(side, 0, 0, QStringLiteral("M3U8地址："), "编辑框_地址",
                       QString::fromUtf8(kAddressPlaceholder));
    fileName = AddField(side, 1, 0, QStringLiteral("文件名："), "编辑框_文件名",
                        Shown(QStringLiteral("视频命名")));
    numberedName = MakeCheck(this, "选择框_随机名", QStringLiteral("随机文件名"), false);
    side->addWidget(numberedName, 2, 0);
    addTask = MakeButton(this, "按钮_添加任务", QStringLiteral("添加任务"));
    side->addWidget(addTask, 2, 1);
    threads = AddField(side, 3, 0, QStringLiteral("线程数："), "编辑框_线程", QStringLiteral("5"));
    saveFolder = AddField(side, 4, 0, QStringLiteral("保存路径："), "编辑框_保存路径");
    changeFolder = MakeButton(this, "按钮_更改路径", QStringLiteral("更改路径"));
    side->addWidget(changeFolder, 5, 0);
    openFolder = MakeButton(this, "按钮_打开目录", QStringLiteral("打开目录"));
    side->addWidget(openFolder, 5, 1);
    auto* config = new QGroupBox(QStringLiteral("配置信息:"), this);
    auto* configLayout = new QGridLayout(config);
    appendImport = MakeCheck(config, "选择框_随机名2", QStringLiteral("多次导入"), true);
    configLayout->addWidget(appendImport, 0, 0);
    importTaskList = MakeButton(config, "按钮_导入任务列表", tr("导入任务列表…"));
    configLayout->addWidget(importTaskList, 0, 1);
    side->addWidget(config, 6, 0, 1, 2);
    start = MakeButton(this, "按钮_开始下载", QStringLiteral("开始下载"));
    side->addWidget(start, 7, 0);
    stopAll = MakeButton(this, "按钮_全部停止", QStringLiteral("全部停止"));
    side->addWidget(stopAll, 7, 1);

    log = MakeLogBox(this, "编辑框_m3u8");
    log->setAccessibleName(Shown(QStringLiteral("下载记录")));
    grid->addWidget(log, 6, 0, 1, 4);
    mediaInfo = MakeLabel(this, QString(), "透明标签_视频信息");
    grid->addWidget(mediaInfo, 7, 0, 1, 4);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("进度条_下载进度"));
    progress->setRange(0, 100);
    progress->setValue(0);
    grid->addWidget(progress, 8, 0, 1, 4);
}

RecordingTab::RecordingTab(QWidget* parent) : QWidget(parent) {}

void RecordingTab::Build() {
    auto* grid = new QGridLayout(this);
    fullScreen = MakeCheck(this, "选择框_全屏模式", QStringLiteral("全屏模式"), true);
    grid->addWidget(fullScreen, 0, 0);
    frameRate = AddField(grid, 1, 0, QStringLiteral("帧率："), "编辑框_录屏帧率", "25");
    grid->addWidget(MakeLabel(this, QStringLiteral("(1~25)")), 1, 2);
    QLabel* formatCaption = MakeLabel(this, QStringLiteral("选择输出格式："));
    grid->addWidget(formatCaption, 2, 0);
    format = MakeCombo(
        this, "组合框_选择输出格式2",
        {QStringLiteral("MP4"), QStringLiteral("FLV"), QStringLiteral("MKV"), QStringLiteral("TS")},
        0);
    grid->addWidget(format, 2, 1);
    formatCaption->setBuddy(format);
    saveFolder = AddField(grid, 3, 0, QStringLiteral("保存路径："), "编辑框_录像保存路径");
    fileName = AddField(grid, 4, 0, QStringLiteral("文件名："), "编辑框_录像文件名",
                        Shown(QStringLiteral("录像")));
    recordMouse = MakeCheck(this, "选择框_鼠标", QStringLiteral("是否录制鼠标"), true);
    recordSound = MakeCheck(this, "选择框_声音", QStringLiteral("是否录制声音"), true);
    numberedName = MakeCheck(this, "选择框_随机名1", QStringLiteral("随机文件名"), true);
    grid->addWidget(recordMouse, 5, 0);
    grid->addWidget(recordSound, 5, 1);
    grid->addWidget(numberedName, 5, 2);

    auto* region = new QGroupBox(QStringLiteral("翻录模式"), this);
    auto* regionLayout = new QGridLayout(region);
    pickRegion = MakeButton(region, "按钮_开始下载1", QStringLiteral("选择区域"));
    regionLayout->addWidget(pickRegion, 0, 0);
    duration = AddField(regionLayout, 1, 0, QStringLiteral("录制时长:"), "编辑框_剪辑开始1",
                        QStringLiteral("01:30:10"));
    grid->addWidget(region, 6, 0, 1, 3);

    start = MakeButton(this, "按钮_开始录屏", QStringLiteral("开始录屏(F4)"));
    stop = MakeButton(this, "按钮_停止录屏", QStringLiteral("停止录屏(F5)"));
    openFolder = MakeButton(this, "按钮_打开保存目录1", QStringLiteral("打开保存目录"));
    grid->addWidget(start, 7, 0);
    grid->addWidget(stop, 7, 1);
    grid->addWidget(openFolder, 7, 2);

    backend = MakeLabel(this, QString(), "标签_录制方式");
    grid->addWidget(backend, 8, 0, 1, 3);
    restoreToken = new QLineEdit(this);
    restoreToken->setObjectName(QStringLiteral("编辑框_录屏恢复令牌"));
    restoreToken->hide();

    console = MakeLogBox(this, "编辑框1");
    console->setAccessibleName(Shown(QStringLiteral("录像控制台")));
    grid->addWidget(console, 0, 3, 9, 1);
    grid->setColumnStretch(3, 1);
}

InstructionsTab::InstructionsTab(QWidget* parent) : QWidget(parent) {}

void InstructionsTab::Build() {
    auto* grid = new QGridLayout(this);
    // The height the other pages give the tab control anyway, less this page's margins.
    auto room = [this, grid] {
        int tallest = 0;
        if (auto* pages = qobject_cast<QStackedWidget*>(parentWidget())) {
            for (int index = 0; index < pages->count(); ++index) {
                const QWidget* page = pages->widget(index);
                if (page == this) continue;
                tallest = std::max(
                    tallest, page->minimumSizeHint().expandedTo(page->minimumSize()).height());
            }
        }
        const QMargins margins = grid->contentsMargins();
        return tallest - margins.top() - margins.bottom();
    };
    text = new WrappedText(InstructionsText(), this, room);
    text->setObjectName(QStringLiteral("透明标签9"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(text, 0, 0, 3, 1);
    grid->setColumnStretch(0, 1);
    picture = MakeLabel(this, QString(), "图片框2");
    picture->setPixmap(InstructionsPicture());
    picture->setFixedSize(picture->pixmap().size());
    grid->addWidget(picture, 0, 1, 1, 2, Qt::AlignTop);
    contact1 = MakeButton(this, "按钮_开始下载2", QString());
    contact1->setIcon(ContactIcon(0));
    contact1->setToolTip(QString::fromUtf8(kContactLink));
    contact1->setAccessibleName(Shown(QStringLiteral("联系方式")));
    contact2 = MakeButton(this, "按钮_开始下载3", QString());
    contact2->setIcon(ContactIcon(1));
    contact2->setToolTip(QString::fromUtf8(kContactLink));
    contact2->setAccessibleName(Shown(QStringLiteral("联系方式")));
    grid->addWidget(contact1, 1, 1);
    grid->addWidget(contact2, 1, 2);
    grid->setRowStretch(2, 1);
    connect(contact1, &QPushButton::clicked, this, &OpenContactLink);
    connect(contact2, &QPushButton::clicked, this, &OpenContactLink);
    // A button that opens nothing is worse than none.
    const bool linked = *kContactLink != '\0';
    contact1->setVisible(linked);
    contact2->setVisible(linked);
}

void InstructionsTab::ShowAbout(const std::string& runDirectory) {
    ShowAboutLine(text, InstructionsText(), runDirectory);
}

}  // namespace vantaro::shell
