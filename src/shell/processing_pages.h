#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

namespace vantaro::shell {

// The pages of the operations tab control `高级选择夹2`. Each page only builds its controls
// with their designed captions and defaults and exposes them; the operation's handler file
// wires the buttons (see processing_tab.h for where).

// "转码功能": container conversion.
class ConversionPage : public QWidget {
    Q_OBJECT
  public:
    explicit ConversionPage(QWidget* parent);
    QComboBox* format;   // 组合框_选择输出格式
    QPushButton* start;  // 按钮_下载
};

// "添加字幕": subtitle burn-in.
class SubtitlePage : public QWidget {
    Q_OBJECT
  public:
    explicit SubtitlePage(QWidget* parent);
    void Build();             // makes the controls, once: the window does so after its first map
    QLineEdit* subtitlePath;  // 编辑框_字幕路径 (drop target 拖放对象2)
    QComboBox* encoder;       // 组合框1
    QCheckBox* sizeOn;        // 选择框_分辨率
    QLineEdit* size;          // 编辑框_分辨率
    QCheckBox* bitRateOn;     // 选择框_码率
    QLineEdit* bitRate;       // 编辑框_码率
    QCheckBox* frameRateOn;   // 选择框_帧率
    QLineEdit* frameRate;     // 编辑框_帧率
    QCheckBox* powerOff;      // 选择框2
    QPushButton* start;       // 按钮_水印
};

// "图片水印": picture watermark.
class WatermarkPage : public QWidget {
    Q_OBJECT
  public:
    explicit WatermarkPage(QWidget* parent);
    void Build();         // makes the controls, once: the window does so after its first map
    QLineEdit* logoPath;  // 编辑框_LOGO路径 (drop target 拖放对象3)
    QComboBox* position;  // 组合框_图片
    QLineEdit* xPercent;  // 编辑框_X轴百分比
    QLineEdit* yPercent;  // 编辑框_Y轴百分比
    QLineEdit* xMargin;   // 编辑框_X轴右边边距
    QLineEdit* yMargin;   // 编辑框_Y轴顶边边距
    QPushButton* start;   // 按钮_图片水印
};

// "去除水印": watermark removal.
class RemovalPage : public QWidget {
    Q_OBJECT
  public:
    explicit RemovalPage(QWidget* parent);
    void Build();             // makes the controls, once: the window does so after its first map
    QLineEdit* x;             // 编辑框_X轴
    QLineEdit* y;             // 编辑框_Y轴
    QLineEdit* width;         // 编辑框_X轴宽度
    QLineEdit* height;        // 编辑框_Y轴宽度
    QLineEdit* band;          // 编辑框_边缘厚度
    QCheckBox* showFrame;     // 选择框1
    QLineEdit* outputFolder;  // 编辑框_去水印保存目录 (shown, never read)
    QPushButton* pick;        // 按钮_去水印1: opens the snapshot window
    QPushButton* start;       // 按钮_去水印
};

// "视频广告": clip, and the background music box that no operation reads yet.
class ClipPage : public QWidget {
    Q_OBJECT
  public:
    explicit ClipPage(QWidget* parent);
    void Build();             // makes the controls, once: the window does so after its first map
    QLineEdit* clipStart;     // 编辑框_剪辑开始
    QLineEdit* clipEnd;       // 编辑框_剪辑结束
    QPushButton* start;       // 按钮_剪辑视频
    QLineEdit* musicPath;     // 编辑框_音乐路径 (drop target 拖放对象7)
    QPushButton* musicStart;  // 按钮_背景音乐
};

// "画中画特效": picture-in-picture.
class PipPage : public QWidget {
    Q_OBJECT
  public:
    explicit PipPage(QWidget* parent);
    void Build();          // makes the controls, once: the window does so after its first map
    QLineEdit* insetPath;  // 编辑框_画中画路径 (drop target 拖放对象4)
    QLineEdit* xPercent;   // 编辑框_X轴百分比2
    QLineEdit* yPercent;   // 编辑框_Y轴百分比2
    QLineEdit* xMargin;    // 编辑框_X轴右边边距3
    QLineEdit* yMargin;    // 编辑框_Y轴顶边边距3
    QPushButton* start;    // 按钮_画中画
};

// "软件设置".
class SettingsPage : public QWidget {
    Q_OBJECT
  public:
    explicit SettingsPage(QWidget* parent);
    void Build();                // makes the controls, once: the window does so after its first map
    QCheckBox* completionSound;  // 选择框3
    QCheckBox* remember;         // 选择框_记住设置: keep the settings between runs
    QLineEdit* stallSeconds;  // 编辑框_无响应超时: seconds a silent tool is given (0: no limit)
    QSpinBox* rowsAtOnce;  // 调节框_同时处理: rows processed side by side
    QCheckBox* splitLong;  // 选择框_长视频分段并行: a long row encoded in slices side by side
};

}  // namespace vantaro::shell
