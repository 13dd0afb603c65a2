#include "shell/processing_pages.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <thread>

#include "core/processing_batch.h"
#include "core/tool_runner.h"
#include "operations/segmented_encode.h"
#include "shell/controls.h"
#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

const QStringList kFormats = {QStringLiteral("MP4"), QStringLiteral("FLV"), QStringLiteral("MKV"),
                              QStringLiteral("TS")};

// The grid every page lays its controls on; the last row and column take the spare room.
QGridLayout* PageGrid(QWidget* page, int rows, int columns) {
    auto* grid = new QGridLayout(page);
    grid->setRowStretch(rows, 1);
    grid->setColumnStretch(columns, 1);
    return grid;
}

}  // namespace

ConversionPage::ConversionPage(QWidget* parent) : QWidget(parent) {
    auto* grid = PageGrid(this, 2, 2);
    QLabel* formatCaption = MakeLabel(this, QStringLiteral("选择输出格式："));
    grid->addWidget(formatCaption, 0, 0);
    format = MakeCombo(this, "组合框_选择输出格式", kFormats, 0);
    formatCaption->setBuddy(format);
    grid->addWidget(format, 0, 1);
    start = MakeButton(this, "按钮_下载", QStringLiteral("执行转码命令"));
    grid->addWidget(start, 1, 1);
}

SubtitlePage::SubtitlePage(QWidget* parent) : QWidget(parent) {}

void SubtitlePage::Build() {
    auto* grid = PageGrid(this, 6, 3);
    subtitlePath = AddField(grid, 0, 0, QStringLiteral("字幕路径："), "编辑框_字幕路径");
    subtitlePath->setPlaceholderText(QStringLiteral("把字幕文件拖到这里"));
    QLabel* encoderCaption = MakeLabel(this, QStringLiteral("编码方式："));
    grid->addWidget(encoderCaption, 1, 0);
    encoder = MakeCombo(this, "组合框1",
                        {QStringLiteral("NVIDIA显卡加速"), QStringLiteral("不使用硬件加速")}, 0);
    encoderCaption->setBuddy(encoder);
    grid->addWidget(encoder, 1, 1);
    sizeOn = MakeCheck(this, "选择框_分辨率", QStringLiteral("分辨率"), false);
    size = MakeEdit(this, "编辑框_分辨率", QStringLiteral("1280*720"));
    bitRateOn = MakeCheck(this, "选择框_码率", QStringLiteral("码率"), false);
    bitRate = MakeEdit(this, "编辑框_码率", QStringLiteral("512k"));
    frameRateOn = MakeCheck(this, "选择框_帧率", QStringLiteral("帧率"), false);
    frameRate = MakeEdit(this, "编辑框_帧率", QStringLiteral("12"));
    grid->addWidget(sizeOn, 2, 0);
    grid->addWidget(size, 2, 1);
    grid->addWidget(bitRateOn, 3, 0);
    grid->addWidget(bitRate, 3, 1);
    grid->addWidget(frameRateOn, 4, 0);
    grid->addWidget(frameRate, 4, 1);
    // Each box is named by the check box beside it, which switches it on.
    size->setAccessibleName(Shown(sizeOn->text()));
    bitRate->setAccessibleName(Shown(bitRateOn->text()));
    frameRate->setAccessibleName(Shown(frameRateOn->text()));
    powerOff = MakeCheck(this, "选择框2", QStringLiteral("全部完毕自动关机"), false);
    grid->addWidget(powerOff, 5, 0, 1, 2);
    start = MakeButton(this, "按钮_水印", QStringLiteral("添加水印命令"));
    grid->addWidget(start, 5, 2);
}

WatermarkPage::WatermarkPage(QWidget* parent) : QWidget(parent) {}

void WatermarkPage::Build() {
    auto* grid = PageGrid(this, 4, 4);
    logoPath = AddField(grid, 0, 0, QStringLiteral("图片路径："), "编辑框_LOGO路径");
    logoPath->setPlaceholderText(QStringLiteral("把图片拖到这里"));
    QLabel* positionCaption = MakeLabel(this, QStringLiteral("图片位置："));
    grid->addWidget(positionCaption, 1, 0);
    position =
        MakeCombo(this, "组合框_图片",
                  {QStringLiteral("自定义"), QStringLiteral("左上角"), QStringLiteral("左下角"),
                   QStringLiteral("右上角"), QStringLiteral("右下角")},
                  0);
    grid->addWidget(position, 1, 1);
    positionCaption->setBuddy(position);
    xPercent = AddField(grid, 2, 0, QStringLiteral("X轴百分比："), "编辑框_X轴百分比", "75");
    yPercent = AddField(grid, 2, 2, QStringLiteral("Y轴百分比："), "编辑框_Y轴百分比", "3");
    xMargin = AddField(grid, 3, 0, QStringLiteral("右边边距："), "编辑框_X轴右边边距", "1");
    yMargin = AddField(grid, 3, 2, QStringLiteral("顶边边距："), "编辑框_Y轴顶边边距", "5");
    start = MakeButton(this, "按钮_图片水印", QStringLiteral("添加图片水印"));
    grid->addWidget(start, 4, 3);
    // A preset corner makes the custom position meaningless; "自定义" brings it back.
    connect(position, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (QLineEdit* box : {xPercent, yPercent, xMargin, yMargin}) box->setEnabled(index == 0);
    });
}

RemovalPage::RemovalPage(QWidget* parent) : QWidget(parent) {}

void RemovalPage::Build() {
    auto* grid = PageGrid(this, 5, 4);
    x = AddField(grid, 0, 0, QStringLiteral("X轴："), "编辑框_X轴", "75");
    y = AddField(grid, 0, 2, QStringLiteral("Y轴："), "编辑框_Y轴", "3");
    width = AddField(grid, 1, 0, QStringLiteral("宽度："), "编辑框_X轴宽度", "1");
    height = AddField(grid, 1, 2, QStringLiteral("高度："), "编辑框_Y轴宽度", "5");
    band = AddField(grid, 2, 0, QStringLiteral("边缘厚度："), "编辑框_边缘厚度", "25");
    showFrame = MakeCheck(this, "选择框1", QStringLiteral("是否显示绿框"), false);
    grid->addWidget(showFrame, 2, 2, 1, 2);
    outputFolder = AddField(grid, 3, 0, QStringLiteral("存放目录:"), "编辑框_去水印保存目录");
    pick = MakeButton(this, "按钮_去水印1", QStringLiteral("自动填写参数"));
    grid->addWidget(pick, 4, 1);
    start = MakeButton(this, "按钮_去水印", QStringLiteral("除去水印"));
    grid->addWidget(start, 4, 3);
}

ClipPage::ClipPage(QWidget* parent) : QWidget(parent) {}

void ClipPage::Build() {
    auto* grid = PageGrid(this, 4, 3);
    clipStart = AddField(grid, 0, 0, QStringLiteral("开始时间:"), "编辑框_剪辑开始", "00:00:10");
    clipEnd = AddField(grid, 1, 0, QStringLiteral("结束时间："), "编辑框_剪辑结束", "00:00:20");
    start = MakeButton(this, "按钮_剪辑视频", QStringLiteral("剪辑视频"));
    grid->addWidget(start, 1, 2);
    musicPath = AddField(grid, 3, 0, QStringLiteral("背景音乐："), "编辑框_音乐路径");
    musicPath->setPlaceholderText(QStringLiteral("把音乐文件拖到这里"));
    musicStart = MakeButton(this, "按钮_背景音乐", QStringLiteral("开始处理"));
    grid->addWidget(musicStart, 3, 2);
}

PipPage::PipPage(QWidget* parent) : QWidget(parent) {}

void PipPage::Build() {
    auto* grid = PageGrid(this, 4, 4);
    insetPath = AddField(grid, 0, 0, QStringLiteral("添加视频路径："), "编辑框_画中画路径");
    insetPath->setPlaceholderText(QStringLiteral("把视频拖到这里"));
    xPercent = AddField(grid, 1, 0, QStringLiteral("X轴百分比："), "编辑框_X轴百分比2", "75");
    yPercent = AddField(grid, 1, 2, QStringLiteral("Y轴百分比："), "编辑框_Y轴百分比2", "3");
    xMargin = AddField(grid, 2, 0, QStringLiteral("右边边距："), "编辑框_X轴右边边距3", "1");
    yMargin = AddField(grid, 2, 2, QStringLiteral("顶边边距："), "编辑框_Y轴顶边边距3", "5");
    start = MakeButton(this, "按钮_画中画", QStringLiteral("画中画视频"));
    grid->addWidget(start, 3, 3);
}

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {}

void SettingsPage::Build() {
    auto* grid = PageGrid(this, 3, 4);
    completionSound = MakeCheck(this, "选择框3", QStringLiteral("是否播放提示音"), true);
    grid->addWidget(completionSound, 0, 0, 1, 2);
    remember = MakeCheck(this, "选择框_记住设置", tr("记住设置"), false);
    remember->setToolTip(tr("在用户配置文件夹里保存各项设置和窗口位置，下次启动时恢复"));
    grid->addWidget(remember, 1, 0, 1, 2);
    splitLong = MakeCheck(this, operations::kSplitControl, tr("长视频分段并行"), false);
    splitLong->setToolTip(
        tr("把一个长视频切成几段，在各个处理器核心上同时编码，再不重新编码地拼接起来"));
    grid->addWidget(splitLong, 0, 2, 1, 2);
    stallSeconds = AddField(grid, 2, 0, QStringLiteral("无响应超时(秒)："), "编辑框_无响应超时",
                            QString::number(core::kDefaultStallSeconds));
    stallSeconds->setToolTip(QStringLiteral("工具超过这么多秒没有任何输出就结束它，0 表示不限"));
    QLabel* rowsCaption = MakeLabel(this, QStringLiteral("同时处理"));
    grid->addWidget(rowsCaption, 2, 2);
    rowsAtOnce = new QSpinBox(this);
    rowsAtOnce->setObjectName(QString::fromUtf8(core::kRowsAtOnceControl));
    // One at a time stays the default: rows then run strictly in list order.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    rowsAtOnce->setRange(1, cores > 1 ? cores : 1);
    rowsAtOnce->setValue(1);
    // The number field inside gets what a line edit needs, beside the arrows and the frame.
    const QSize field = rowsAtOnce->findChild<QLineEdit*>()->minimumSizeHint();
    rowsAtOnce->setMinimumSize(field.width() + 2 * field.height(), field.height() + 6);
    grid->addWidget(rowsAtOnce, 2, 3);
    rowsCaption->setBuddy(rowsAtOnce);
}

}  // namespace vantaro::shell
