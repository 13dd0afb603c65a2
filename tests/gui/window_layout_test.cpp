// The main window in Chinese and in English, at the desktop's default font, at 12 pt and at one
// and a half times the default (a desktop scaled by 1.5): every page of both tab controls shows
// each visible control whole, inside its parents and over no other control, every text whole (not
// cut short, not behind a tab bar's scroll arrows) and in the window's language, and the list
// keeps its height whichever page is shown. At the default font the window has its designed size;
// a larger font may make it larger, never cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "board/snapshot_window.h"
#include "core/processing_list.h"
#include "download/download_list.h"
#include "gui_test_support.h"
#include "platform/power_off.h"
#include "shell/batch_progress_view.h"
#include "shell/desktop.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "shell/power_off_prompt.h"
#include "shell/processing_list_view.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

constexpr QSize kDesignedSize(803, 699);

bool IsControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QProgressBar*>(widget);
}

// Whether the widget is a part of another control (a combo box's line edit, a view's header,
// a scroll bar's buttons), not a control of the window.
bool InsideAControl(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (IsControl(up)) return true;
    }
    return false;
}

std::vector<QWidget*> VisibleControls(QWidget* window) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow()) continue;
        if (IsControl(widget) && !InsideAControl(widget, window)) controls.push_back(widget);
    }
    return controls;
}

QString Describe(const QWidget* widget) {
    QString name = widget->objectName();
    if (name.isEmpty()) {
        if (auto* label = qobject_cast<const QLabel*>(widget)) name = label->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(widget)) name = button->text();
    }
    return QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), name.left(20));
}

QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// What is wrong with the controls now showing: one line each.
QStringList LayoutFaults(QWidget* window) {
    QStringList faults;
    const auto controls = VisibleControls(window);
    for (const QWidget* control : controls) {
        const QSize needed = control->minimumSizeHint();
        if (control->width() < needed.width() || control->height() < needed.height()) {
            faults << QStringLiteral("%1 is %2x%3, needs %4x%5")
                          .arg(Describe(control))
                          .arg(control->width())
                          .arg(control->height())
                          .arg(needed.width())
                          .arg(needed.height());
        }
        for (const QWidget* up = control->parentWidget(); up && up != window->parentWidget();
             up = up->parentWidget()) {
            if (!QRect(QPoint(0, 0), up->size())
                     .contains(QRect(control->mapTo(up, QPoint(0, 0)), control->size()))) {
                faults << QStringLiteral("%1 is cut by %2").arg(Describe(control), Describe(up));
                break;
            }
        }
    }
    for (std::size_t a = 0; a < controls.size(); ++a) {
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            if (controls[a]->isAncestorOf(controls[b]) || controls[b]->isAncestorOf(controls[a])) {
                continue;
            }
            if (InWindow(controls[a], window).intersects(InWindow(controls[b], window))) {
                faults << QStringLiteral("%1 overlaps %2")
                              .arg(Describe(controls[a]), Describe(controls[b]));
            }
        }
    }
    return faults;
}

// The texts that are shown, with where they are: captions, placeholders, group titles, combo
// items and tab texts of visible controls. The user's and the machine's data (edit boxes' texts,
// the status bar's hardware parts) are not the program's texts and are left out.
struct ShownText {
    QString where;
    QString text;
};

std::vector<ShownText> ProgramTexts(QWidget* window) {
    std::vector<ShownText> texts;
    auto add = [&](const QWidget* widget, const QString& text) {
        if (!text.trimmed().isEmpty()) texts.push_back({Describe(widget), text});
    };
    add(window, window->windowTitle());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window)) continue;
        if (widget->objectName().startsWith(QStringLiteral("状态条1_"))) continue;
        add(widget, widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) add(widget, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(widget, button->text());
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) add(widget, edit->placeholderText());
        if (auto* group = qobject_cast<QGroupBox*>(widget)) add(widget, group->title());
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int item = 0; item < combo->count(); ++item) add(widget, combo->itemText(item));
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab) add(widget, tabs->tabText(tab));
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            const QAbstractItemModel* model = view->model();
            for (int column = 0; model && column < model->columnCount(); ++column) {
                add(widget, model->headerData(column, Qt::Horizontal).toString());
            }
        }
    }
    return texts;
}

const QRegularExpression kChinese(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
// Latin texts that are the same in both languages: formats, names, figures, keys.
const QRegularExpression kNeutral(QStringLiteral(
    "^(MP4|FLV|MKV|TS|Vantaro|Quillet|\\(1~25\\)|[-0-9.:%/ ]*|\\d+(/\\d+)? \\S+ · .*)$"));

// Texts of the other language: Chinese in the English window; in the Chinese window, words of
// English (a catalogue's translation that leaked, or a text that never went through it).
QStringList OtherLanguageTexts(QWidget* window, InterfaceLanguage language) {
    QStringList faults;
    for (const ShownText& shown : ProgramTexts(window)) {
        const bool chinese = shown.text.contains(kChinese);
        const bool foreign = language == InterfaceLanguage::English
                                 ? chinese
                                 : !chinese && !kNeutral.match(shown.text).hasMatch() &&
                                       shown.text.contains(QRegularExpression(QStringLiteral(
                                           "[A-Za-z]{3,} [A-Za-z]{2,}|^[A-Z][a-z]+$")));
        if (foreign) faults << QStringLiteral("%1 shows \"%2\"").arg(shown.where, shown.text);
    }
    return faults;
}

// Texts cut short: a one-line label or a button narrower than its text, a text ended in "…" by
// eliding, a tab bar that needs its scroll arrows.
QStringList CutTexts(QWidget* window) {
    QStringList faults;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow()) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // The processor's and the graphics adapter's names are long data, shortened by design.
            const bool longData = label->objectName() == QStringLiteral("通知栏") ||
                                  label->objectName() == QStringLiteral("状态条1_0") ||
                                  label->objectName() == QStringLiteral("状态条1_1");
            if (label->text().endsWith(QChar(0x2026)) && !longData) {
                faults << QStringLiteral("%1 is cut to \"%2\"").arg(Describe(label), label->text());
                continue;
            }
            if (label->wordWrap() && label->heightForWidth(label->width()) > label->height()) {
                faults << QStringLiteral("%1 is %2 pixels high for a text that needs %3")
                              .arg(Describe(label))
                              .arg(label->height())
                              .arg(label->heightForWidth(label->width()));
                continue;
            }
            if (label->wordWrap() || label->text().isEmpty() || label->text().contains('\n')) {
                continue;
            }
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (needed > label->contentsRect().width()) {
                faults << QStringLiteral("%1 has %2 pixels for a text of %3")
                              .arg(Describe(label))
                              .arg(label->contentsRect().width())
                              .arg(needed);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty() || qobject_cast<QToolButton*>(button)) continue;
            if (button->sizeHint().width() > button->width()) {
                faults << QStringLiteral("%1 has %2 pixels for a caption that needs %3")
                              .arg(Describe(button))
                              .arg(button->width())
                              .arg(button->sizeHint().width());
            }
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            if (spin->width() < spin->sizeHint().width()) {
                faults << QStringLiteral("%1 has %2 pixels for its value, needs %3")
                              .arg(Describe(spin))
                              .arg(spin->width())
                              .arg(spin->sizeHint().width());
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // A hint shows only while the box is empty: it must fit the box then. A short box
            // (a number's) must show its value whole; paths and names may scroll.
            const QString hint = edit->placeholderText();
            const QMargins frame = edit->textMargins() + QMargins(6, 0, 6, 0);
            const int room = edit->contentsRect().width() - frame.left() - frame.right();
            if (!hint.isEmpty() && edit->fontMetrics().horizontalAdvance(hint) > room) {
                faults << QStringLiteral("%1's hint \"%2\" is cut").arg(Describe(edit), hint);
            }
            const bool shortBox = edit->maximumWidth() < QWIDGETSIZE_MAX;
            if (shortBox && !qobject_cast<QSpinBox*>(edit->parentWidget()) &&
                edit->fontMetrics().horizontalAdvance(edit->text()) > room) {
                faults << QStringLiteral("%1 shows \"%2\" cut").arg(Describe(edit), edit->text());
            }
        } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
            const QAbstractItemModel* model = header->model();
            for (int section = 0; model && section < header->count(); ++section) {
                const QString title = model->headerData(section, header->orientation()).toString();
                const int needed = header->fontMetrics().horizontalAdvance(title) + 8;
                if (!title.isEmpty() && header->sectionSize(section) < needed) {
                    faults << QStringLiteral("%1's column \"%2\" is cut")
                                  .arg(Describe(header->parentWidget()), title);
                }
                // An empty list scrolled sideways to show its columns is not what a user expects.
                const int end = header->sectionPosition(section) + header->sectionSize(section);
                if (header->orientation() == Qt::Horizontal && end > header->width()) {
                    faults << QStringLiteral("%1's column \"%2\" ends %3 pixels past its edge")
                                  .arg(Describe(header->parentWidget()), title)
                                  .arg(end - header->width());
                }
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (QToolButton* arrow : tabs->findChildren<QToolButton*>()) {
                if (arrow->isVisibleTo(tabs)) {
                    faults << QStringLiteral("%1 needs scroll arrows").arg(Describe(tabs));
                    break;
                }
            }
            for (int tab = 0; tab < tabs->count(); ++tab) {
                const QRect rect = tabs->tabRect(tab);
                const int needed = tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab));
                if (!tabs->rect().contains(rect) || rect.width() < needed) {
                    faults << QStringLiteral("%1's tab \"%2\" is cut")
                                  .arg(Describe(tabs), tabs->tabText(tab));
                }
            }
        }
    }
    return faults;
}

// Two visible controls answering the same Alt key: the key would reach only one of them.
QStringList MnemonicClashes(QWidget* window) {
    QStringList faults;
    QMap<QChar, QString> keys;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window)) continue;
        const QString text = button->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at < 0 || at + 1 >= text.size() || text[at + 1] == QLatin1Char('&')) continue;
        const QChar key = text[at + 1].toLower();
        if (keys.contains(key)) {
            faults << QStringLiteral("\"%1\" and \"%2\" share Alt+%3").arg(keys[key], text, key);
        }
        keys.insert(key, text);
    }
    return faults;
}

const char* Name(InterfaceLanguage language) {
    return language == InterfaceLanguage::Chinese ? "Chinese" : "English";
}

// Shows each page of both tab controls in turn and reports what is wrong on each. The list keeps
// the height it has on the first page whichever operation page is shown.
void CheckEveryPage(MainWindow* window, InterfaceLanguage language) {
    QTabWidget* tabs = window->tabs;
    QTabWidget* operations = window->processing->operations;
    tabs->setCurrentWidget(window->processing);
    operations->setCurrentIndex(0);
    QApplication::processEvents();
    const int listHeight = window->processing->list->height();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        const int pages = tabs->widget(tab) == window->processing ? operations->count() : 1;
        for (int page = 0; page < pages; ++page) {
            if (tabs->widget(tab) == window->processing) operations->setCurrentIndex(page);
            // A page shown lays itself out, and the window may grow to it after.
            QApplication::processEvents();
            QApplication::processEvents();
            const QString where =
                tabs->tabText(tab) +
                (pages > 1 ? QStringLiteral(" / ") + operations->tabText(page) : QString());
            QStringList faults = LayoutFaults(window) + CutTexts(window) +
                                 OtherLanguageTexts(window, language) + MnemonicClashes(window);
            if (tabs->widget(tab) == window->processing &&
                window->processing->list->height() != listHeight) {
                faults << QStringLiteral("the list is %1 pixels high, %2 on the first page")
                              .arg(window->processing->list->height())
                              .arg(listHeight);
            }
            EXPECT_TRUE(faults.isEmpty()) << Name(language) << ", " << where.toStdString()
                                          << ":\n  " << faults.join("\n  ").toStdString();
        }
    }
    tabs->setCurrentIndex(0);
    operations->setCurrentIndex(0);
    QApplication::processEvents();
}

// The application's font: the desktop's default, a desktop set to 12 pt, and the default
// scaled by 1.5 (as a desktop scaled by 1.5 gives it, with the window's pixels unscaled).
enum class FontSize { Default, TwelvePoint, OneAndAHalf };

const char* Name(FontSize size) {
    switch (size) {
        case FontSize::Default:
            return "DefaultFont";
        case FontSize::TwelvePoint:
            return "TwelvePoint";
        case FontSize::OneAndAHalf:
            return "ScaledBy1_5";
    }
    return "";
}

using LayoutCase = std::tuple<InterfaceLanguage, FontSize>;

class WindowLayout : public ::testing::TestWithParam<LayoutCase> {
  protected:
    void SetUp() override {
        test::GuiApp();
        language = std::get<0>(GetParam());
        fontSize = std::get<1>(GetParam());
        defaultFont = QApplication::font();
        QFont font = defaultFont;
        if (fontSize == FontSize::TwelvePoint) font.setPointSizeF(12);
        if (fontSize == FontSize::OneAndAHalf) font.setPointSizeF(defaultFont.pointSizeF() * 1.5);
        QApplication::setFont(font);
        InstallInterfaceLanguage(*QCoreApplication::instance(), language);
        desktop = std::make_unique<Desktop>(run.Path().string());
        window = &desktop->Window();
        // The instructions' last line waits for the tool's version; it may add a line.
        test::WaitFor(
            [&] { return window->instructions->text->findChildren<QProcess*>().isEmpty(); });
        window->show();
        window->resize(kDesignedSize);
        QApplication::processEvents();
    }
    void TearDown() override {
        desktop.reset();
        // The other tests of this program see the program's own texts at the default font.
        InstallInterfaceLanguage(*QCoreApplication::instance(), InterfaceLanguage::Chinese);
        QApplication::setFont(defaultFont);
    }
    test::TempDir run;
    InterfaceLanguage language = InterfaceLanguage::Chinese;
    FontSize fontSize = FontSize::Default;
    QFont defaultFont;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
};

TEST_P(WindowLayout, EveryPageShowsEachControlAndTextWholeAndApart) {
    if (fontSize == FontSize::Default) {
        ASSERT_EQ(window->size(), kDesignedSize)
            << "the window's least size is " << window->minimumSizeHint().width() << "x"
            << window->minimumSizeHint().height();
    } else {
        // Larger only where the font needs it.
        EXPECT_GE(window->width(), kDesignedSize.width());
        EXPECT_GE(window->height(), kDesignedSize.height());
    }
    CheckEveryPage(window, language);
    // The 说明 tab's text grows beside its picture, never into it.
    EXPECT_EQ(window->instructions->picture->size(), QSize(300, 300));
}

// Room the window gains goes to the paths and names, not to the status column; an ID of six
// figures fits its column at the designed size.
TEST_P(WindowLayout, TheListGivesExtraWidthToPathsAndNamesAndFitsLongIds) {
    ProcessingListView* list = window->processing->list;
    const int idNeeds = list->fontMetrics().horizontalAdvance(QStringLiteral("100000")) +
                        list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 12;
    EXPECT_GE(list->columnWidth(core::kId), idNeeds);
    std::vector<int> before;
    for (int column = 0; column < core::kColumnCount; ++column) {
        before.push_back(list->columnWidth(column));
    }
    window->resize(window->width() + 400, window->height());
    QApplication::processEvents();
    const int pathGain = list->columnWidth(core::kVideoPath) - before[core::kVideoPath];
    const int nameGain = list->columnWidth(core::kFileName) - before[core::kFileName];
    EXPECT_GT(pathGain, 100);
    EXPECT_GT(nameGain, 100);
    EXPECT_GE(pathGain + nameGain, 300);
    for (int column = 0; column < core::kColumnCount; ++column) {
        if (column == core::kVideoPath || column == core::kFileName) continue;
        EXPECT_LE(list->columnWidth(column) - before[column], 50) << column;
    }
}

// Each status the processing list and the download list can show fits its column whole, as the
// cell shows it between its margins.
TEST_P(WindowLayout, EveryStatusFitsItsColumn) {
    window->tabs->setCurrentWidget(window->download);
    QApplication::processEvents();
    const struct {
        QTableView* list;
        int column;
        std::span<const std::string_view> statuses;
    } lists[] = {
        {window->processing->list, core::kStatus, core::status::kAll},
        {window->download->list, download::kDownloadColumnCount - 1,
         download::download_status::kAll},
    };
    for (const auto& [list, column, statuses] : lists) {
        const int margin =
            list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        for (std::string_view status : statuses) {
            const QString shown = Shown(status);
            EXPECT_GE(list->columnWidth(column),
                      list->fontMetrics().horizontalAdvance(shown) + 2 * margin)
                << list->objectName().toStdString() << ": " << shown.toStdString();
        }
    }
}

// After a run: the batch's figures in the status bar, the machine's usage, and two notice lines
// in the window (a desktop without a tray or notification service) move no page.
TEST_P(WindowLayout, TheStatusBarAndNoticesOfARunCutNothingAndMoveNoPage) {
    const QRect pages(window->tabs->mapTo(window, QPoint(0, 0)), window->tabs->size());
    window->status->ShowUsage();
    window->batchProgress->Line()->setText(
        ShownMessage(QStringLiteral("24/24 行 · 1234/1234 秒 · 剩余 0:00")));
    // As the tray makes it from a row's balloon.
    emit desktop->Tray().NoticeInWindow(
        ShownMessage(QStringLiteral("提示:")) + QLatin1Char(' ') +
            ShownMessage(QStringLiteral(
                "/home/user/Videos/a.mp4  已完成\r\n\r\n感谢使用本软件，如有问题请联系开发者。")),
        10000);
    QApplication::processEvents();
    EXPECT_TRUE(window->noticeLine->isVisible());
    EXPECT_EQ(QRect(window->tabs->mapTo(window, QPoint(0, 0)), window->tabs->size()), pages);
    for (int part = 2; part < 4; ++part) {
        EXPECT_FALSE(window->status->PartText(part).isEmpty());
    }
    CheckEveryPage(window, language);
}

// The count-down is only shown and cancelled: the machine is never asked to power off.
class NoPowerOff final : public platform::PowerOff {
  public:
    bool PowerOffMachine(std::string*) override { return false; }
};

// The count-down before the power-off, a small window of its own: its text whole, apart from its
// button, and in the window's language.
TEST_P(WindowLayout, ThePowerOffCountDownShowsItsTextWholeInTheWindowsLanguage) {
    NoPowerOff powerOff;
    PowerOffPrompt prompt(powerOff, {}, window);
    prompt.Begin();
    QApplication::processEvents();
    const QStringList faults =
        LayoutFaults(&prompt) + CutTexts(&prompt) + OtherLanguageTexts(&prompt, language);
    EXPECT_TRUE(faults.isEmpty()) << Name(language) << ":\n  " << faults.join("\n  ").toStdString();
    // The last second is one second.
    while (prompt.Countdown().SecondsLeft() > 1) prompt.Tick();
    EXPECT_EQ(prompt.findChild<QLabel*>(QStringLiteral("标签_关机倒计时"))->text(),
              language == InterfaceLanguage::English
                  ? QStringLiteral("All done, powering off in 1 second")
                  : QStringLiteral("全部完毕，1 秒后自动关机"));
    prompt.Cancel();
}

// The snapshot window that 自动填写参数 opens, a window of its own: its captions whole, apart and
// in the window's language.
TEST_P(WindowLayout, TheSnapshotWindowShowsItsCaptionsWholeInTheWindowsLanguage) {
    window->tabs->setCurrentWidget(window->processing);
    window->processing->operations->setCurrentWidget(window->processing->removal);
    window->processing->removal->pick->click();
    QApplication::processEvents();
    auto* snapshot = window->findChild<board::SnapshotWindow*>();
    ASSERT_NE(snapshot, nullptr);
    const QStringList faults =
        LayoutFaults(snapshot) + CutTexts(snapshot) + OtherLanguageTexts(snapshot, language);
    EXPECT_TRUE(faults.isEmpty()) << Name(language) << ":\n  " << faults.join("\n  ").toStdString();
    delete snapshot;
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguagesAtThreeFontSizes, WindowLayout,
    ::testing::Combine(::testing::Values(InterfaceLanguage::Chinese, InterfaceLanguage::English),
                       ::testing::Values(FontSize::Default, FontSize::TwelvePoint,
                                         FontSize::OneAndAHalf)),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

}  // namespace
}  // namespace vantaro::shell
