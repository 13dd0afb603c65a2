#include "shell/effects_page.h"

#include <QGridLayout>
#include <algorithm>
#include <iterator>
#include <string_view>

#include "shell/controls.h"
#include "shell/interface_language.h"

namespace vantaro::shell {

namespace {

struct EffectBox {
    const char* name;
    const char* caption;
};

// In the order the recipes are applied to a row.
constexpr EffectBox kEffects[] = {
    {"选择框_左右翻转", "视频左右翻转画面"},
    {"选择框_上下翻转", "视频上下翻转画面"},
    {"选择框_左右镜像", "视频左右镜像处理"},
    {"选择框_上下镜像", "视频上下镜像处理"},
    {"选择框_重复帧", "删除视频当中重复帧"},
    {"选择框_顺时针90度旋转", "视频顺时针90度旋转"},
    {"选择框_逆时针90度旋转", "视频逆时针90度旋转"},
    {"选择框_顺时针90度旋转并垂直翻转", "顺时针90度旋转并垂直翻转"},
    {"选择框_逆时针90度旋转并垂直翻转", "逆时针90度旋转并垂直翻转"},
    {"选择框_视频倒放声音不变", "视频倒放声音不变"},
    {"选择框_视频和声音同时倒放", "视频和声音同时倒放"},
    {"选择框_视频倒放声音去除", "视频倒放去除声音"},
    {"选择框_视频不变倒放声音", "视频不变倒放声音"},
    {"选择框_横屏转竖屏上下背景模糊", "横屏转竖屏上下背景模糊"},
    {"选择框_横屏变竖屏三分视频", "横屏变竖屏三分视频"},
    {"选择框_淡入效果", "淡入效果"},
    {"选择框_反锐化", "反锐化"},
    {"选择框_锐化特效", "锐化特效"},
    {"选择框_渐晕特效", "渐晕特效"},
    {"选择框_闪烁渐晕", "闪烁渐晕"},
    {"选择框_色彩变幻", "色彩变幻"},
    {"选择框_黑白特效", "黑白特效"},
    {"选择框_均匀噪音", "均匀噪音"},
    {"选择框_视频颤抖", "视频颤抖"},
    {"选择框_浮雕效果", "浮雕效果"},
    {"选择框_前后剪切", "前后剪切"},
    {"选择框_网格线", "添加网格线"},
    {"选择框_视频自身滚动", "视频自身滚动    滚动速度："},
    {"选择框_视频调色", "视频调色"},
};
// Filled down the columns, in recipe order, with the start button in the slot left after the
// last, and the settings in rows under them: the page is as wide as the window's designed width
// allows in both languages and no taller than it needs, so the list above keeps its height.
constexpr int kEffectColumns = 3;
constexpr int kEffectRows = (std::size(kEffects) + 1 + kEffectColumns - 1) / kEffectColumns;

struct Setting {
    const char* caption;
    const char* name;
    const char* text;
};

constexpr Setting kSettings[] = {
    {"剪切时间:", "编辑框_剪切时间", "1"},  {"网格x:", "编辑框_网格x", "4"},
    {"网格y:", "编辑框_网格y", "6"},        {"线宽:", "编辑框_线宽", "2"},
    {"透明度:", "编辑框_网格透明度", "50"}, {"饱和度:", "编辑框_饱和度", "1"},
    {"亮度:", "编辑框_亮度", "1"},          {"色调:", "编辑框_色调", "1"},
    {"比特率:", "编辑框_比特率", "3000"},
};
constexpr int kSettingColumns = 5;

}  // namespace

EffectsPage::EffectsPage(QWidget* parent) : QWidget(parent) {}

void EffectsPage::Build() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(4);
    int index = 0;
    for (const auto& effect : kEffects) {
        auto* box = MakeCheck(this, effect.name, QString::fromUtf8(effect.caption), false);
        effects.push_back(box);
        const int row = index % kEffectRows;
        const int column = index / kEffectRows;
        grid->addWidget(box, row, 2 * column, 1, 2);
        // The scroll speed sits right after its check box, whose caption names it.
        if (std::string_view(effect.name) == "选择框_视频自身滚动") {
            auto* speed = MakeEdit(this, "编辑框_滚动速度", QStringLiteral("4"));
            speed->setMaximumWidth(40);
            speed->setAccessibleName(Shown(QStringLiteral("滚动速度")));
            grid->addWidget(speed, row, 2 * column + 2);
        }
        ++index;
    }
    start = MakeButton(this, "按钮_杂项", QStringLiteral("开始处理"));
    grid->addWidget(start, index % kEffectRows, 2 * (index / kEffectRows), 1, 2,
                    Qt::AlignLeft | Qt::AlignVCenter);

    auto* settings = new QGridLayout;
    settings->setVerticalSpacing(1);
    grid->addLayout(settings, kEffectRows, 0, 1, 2 * kEffectColumns + 1);
    int column = 0;
    int row = 0;
    for (const auto& setting : kSettings) {
        auto* edit = AddField(settings, row, 2 * column, QString::fromUtf8(setting.caption),
                              setting.name, QString::fromUtf8(setting.text));
        // Wide enough for a value of five figures whatever the font.
        edit->setMaximumWidth(
            std::max(48, edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16));
        if (++column == kSettingColumns) {
            column = 0;
            ++row;
        }
    }
    QLabel* colorCaption = MakeLabel(this, QStringLiteral("网格颜色:"));
    settings->addWidget(colorCaption, row, 2 * column);
    // Red grid lines, as the command line's default.
    gridColor = new ColorPicker(this, "颜色选择器1", 255);
    gridColor->setAccessibleName(Shown(QStringLiteral("网格颜色")));
    colorCaption->setBuddy(gridColor);
    settings->addWidget(gridColor, row, 2 * column + 1);
}

}  // namespace vantaro::shell
