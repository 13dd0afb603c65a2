#include "shell/interface_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

#include "platform/interface_language.h"

namespace vantaro::shell {

namespace {

constexpr const char* kContext = "Vantaro";

// Sets a text only when its translation differs, so that a widget already shown in English is
// left alone (no relayout, no repaint).
template <typename Get, typename Set>
void Translate(Get get, Set set) {
    const QString source = get();
    if (source.isEmpty()) return;
    const QString shown = Shown(source);
    if (shown != source) set(shown);
}

void ShowWidgetInInterfaceLanguage(QWidget* widget) {
    if (widget->isWindow()) {
        Translate([&] { return widget->windowTitle(); },
                  [&](const QString& text) { widget->setWindowTitle(text); });
    }
    Translate([&] { return widget->toolTip(); },
              [&](const QString& text) { widget->setToolTip(text); });
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        Translate([&] { return label->text(); },
                  [&](const QString& text) { label->setText(text); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        Translate([&] { return button->text(); },
                  [&](const QString& text) { button->setText(text); });
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        Translate([&] { return group->title(); },
                  [&](const QString& text) { group->setTitle(text); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // The text is the user's; only the hint is the program's.
        Translate([&] { return edit->placeholderText(); },
                  [&](const QString& text) { edit->setPlaceholderText(text); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int item = 0; item < combo->count(); ++item) {
            Translate([&] { return combo->itemText(item); },
                      [&](const QString& text) { combo->setItemText(item, text); });
        }
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            Translate([&] { return tabs->tabText(tab); },
                      [&](const QString& text) { tabs->setTabText(tab, text); });
        }
    }
    for (QAction* action : widget->actions()) {
        Translate([&] { return action->text(); },
                  [&](const QString& text) { action->setText(text); });
    }
}

// Translates a widget's texts as it is shown, and a label's or button's again before each
// paint, since handlers change those while they are visible (a caption that toggles, a status
// line). Widgets never learn of the translation: they keep setting their source texts.
class InterfaceLanguageFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::Polish:
                // Before the first layout measures the texts: a source text measured then would
                // be laid out, and its font loaded, for nothing.
                ShowWidgetInInterfaceLanguage(widget);
                break;
            case QEvent::Show:
                if (qobject_cast<QMenu*>(widget)) {
                    ShowWidgetInInterfaceLanguage(widget);
                } else if (widget->isWindow()) {
                    ShowTreeInInterfaceLanguage(widget);
                } else {
                    ShowWidgetInInterfaceLanguage(widget);
                }
                break;
            case QEvent::Paint:
                if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
                    ShowWidgetInInterfaceLanguage(widget);
                }
                break;
            case QEvent::WindowTitleChange:
            case QEvent::ToolTipChange:
                ShowWidgetInInterfaceLanguage(widget);
                break;
            default:
                break;
        }
        return false;
    }
};

}  // namespace

InterfaceLanguage PreferredInterfaceLanguage() {
    return platform::ChineseInterface() ? InterfaceLanguage::Chinese : InterfaceLanguage::English;
}

namespace {

// What the last install put in place, so that a later one (a test that shows both languages)
// replaces it instead of stacking a second catalogue.
struct Installed {
    QTranslator* catalogue = nullptr;
    QTranslator* qtTexts = nullptr;
    QObject* filter = nullptr;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

void Uninstall() {
    Installed& installed = Current();
    for (QTranslator* translator : {installed.catalogue, installed.qtTexts}) {
        if (!translator) continue;
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    delete installed.filter;
    installed = {};
}

// Qt's own texts (the buttons of a question, the file dialog) follow the interface language:
// its sources are English, so only a Chinese interface needs Qt's catalogue.
QTranslator* LoadQtTexts(QCoreApplication& application) {
    QLocale locale = QLocale::system();
    if (locale.language() != QLocale::Chinese) locale = QLocale(QLocale::Chinese, QLocale::China);
    auto* translator = new QTranslator(&application);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        return translator;
    }
    delete translator;
    return nullptr;
}

}  // namespace

void InstallInterfaceLanguage(QCoreApplication& application, InterfaceLanguage language) {
    Uninstall();
    Installed& installed = Current();
    if (language == InterfaceLanguage::Chinese) {
        installed.qtTexts = LoadQtTexts(application);
        return;
    }
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/i18n/vantaro_en.qm"))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed.catalogue = translator;
    installed.filter = new InterfaceLanguageFilter(&application);
    application.installEventFilter(installed.filter);
}

bool QtTextsInChinese() {
    return Current().qtTexts != nullptr;
}

QString Shown(const QString& source) {
    const QByteArray text = source.toUtf8();
    const QString shown = QCoreApplication::translate(kContext, text.constData());
    if (shown != source) return shown;
    // A message that names something ("无法创建输出文件夹：/a/b") is its catalogued lead-in
    // and the name, which stays as it is.
    const qsizetype colon = source.indexOf(QChar(0xFF1A));
    if (colon <= 0 || colon + 1 == source.size()) return source;
    const QString lead = source.left(colon + 1);
    const QString shownLead = QCoreApplication::translate(kContext, lead.toUtf8().constData());
    return shownLead == lead ? source : shownLead + source.mid(colon + 1);
}

QString ShownCount(const QString& source, int count) {
    return QCoreApplication::translate(kContext, source.toUtf8().constData(), nullptr, count);
}

QString ShownMessage(const QString& source) {
    const QString whole = Shown(source);
    if (whole != source) return whole;
    // The pieces the program puts together with names and figures; longest first, so that a
    // piece inside a longer one is not taken first.
    static const char* const kPieces[] = {
        " 个视频已完成",
        "  已完成",
        "感谢使用本软件，",
        "如有问题请联系开发者。",
        " 行 · ",
        " 秒 · 剩余 ",
        " 完成, ",
        " 失败",
        " 已停止",
        " 未开始",
        " 行 ",
    };
    QString shown = source;
    for (const char* piece : kPieces) {
        const QString text = QString::fromUtf8(piece);
        if (!shown.contains(text)) continue;
        shown.replace(text, QCoreApplication::translate(kContext, piece));
    }
    return shown;
}

QString Shown(std::string_view source) {
    return Shown(QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size())));
}

void ShowTreeInInterfaceLanguage(QWidget* root) {
    ShowWidgetInInterfaceLanguage(root);
    for (QWidget* child : root->findChildren<QWidget*>()) ShowWidgetInInterfaceLanguage(child);
}

}  // namespace vantaro::shell
