#include "shell/download_list_menu.h"

namespace vantaro::shell {

QMenu* AttachDownloadListMenu(QTableView& view, download::DownloadList& list,
                              const QObject& listOwner) {
    auto* menu = new QMenu(QStringLiteral("m3u8"), &view);
    menu->setObjectName(QStringLiteral("m3u8"));
    auto add = [&](const char* text, auto command) {
        QObject::connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, &listOwner,
                         command);
    };
    add("清除全部", [&list] { list.Clear(); });
    add("删除选择", [&list] { list.DeleteChecked(); });
    add("全部选择", [&list] { list.CheckAll(); });
    add("方向选择", [&list] { list.InvertChecks(); });

    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, menu,
                     [&view, menu](QPoint at) { menu->popup(view.viewport()->mapToGlobal(at)); });
    return menu;
}

}  // namespace vantaro::shell
