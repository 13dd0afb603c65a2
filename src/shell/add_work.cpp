#include "shell/add_work.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "core/drop_import.h"
#include "shell/controls.h"
#include "shell/focus_return.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"

namespace vantaro::shell {

namespace {

// The videos a drop lists, in both letter cases: the dialog's filter is case-sensitive here.
QString VideoFilter(bool otherTypes) {
    QStringList patterns;
    auto add = [&](std::string_view extension) {
        const QString text = QString::fromLatin1(extension.data(), extension.size());
        patterns << QLatin1Char('*') + text << QLatin1Char('*') + text.toUpper();
    };
    for (std::string_view extension : core::kVideoExtensions) add(extension);
    if (otherTypes) {
        for (std::string_view extension : core::kOtherVideoExtensions) add(extension);
    }
    return Shown(QStringLiteral("视频文件")) + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QStringLiteral(");;") +
           Shown(QStringLiteral("所有文件")) + QStringLiteral(" (*)");
}

QString TaskListFilter() {
    return Shown(QStringLiteral("任务列表")) + QStringLiteral(" (*.txt *.TXT);;") +
           Shown(QStringLiteral("所有文件")) + QStringLiteral(" (*)");
}

}  // namespace

AddWork::Chooser AddWork::FileDialogs() {
    Chooser chooser;
    chooser.files = [](QWidget* parent, const QString& start) {
        const auto* other = Control<QCheckBox>(parent, core::kAllVideoTypesControl);
        return QFileDialog::getOpenFileNames(parent, Shown(QStringLiteral("添加文件")), start,
                                             VideoFilter(other && other->isChecked()));
    };
    chooser.folder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, Shown(QStringLiteral("添加文件夹")),
                                                 start);
    };
    chooser.taskLists = [](QWidget* parent, const QString& start) {
        return QFileDialog::getOpenFileNames(parent, Shown(QStringLiteral("导入任务列表")), start,
                                             TaskListFilter());
    };
    return chooser;
}

AddWork::AddWork(MainWindow& window)
    : QObject(&window), choose(FileDialogs()), window_(window), lastFolder_(QDir::homePath()) {
    setObjectName(QStringLiteral("添加任务"));
    addFiles = new QAction(tr("添加文件…"), &window);
    addFiles->setObjectName(QStringLiteral("菜单_添加文件"));
    addFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    addFolder = new QAction(tr("添加文件夹…"), &window);
    addFolder->setObjectName(QStringLiteral("菜单_添加文件夹"));
    addFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    appendFiles = new QAction(tr("追加文件…"), &window);
    appendFiles->setObjectName(QStringLiteral("菜单_追加文件"));
    appendFolder = new QAction(tr("追加文件夹…"), &window);
    appendFolder->setObjectName(QStringLiteral("菜单_追加文件夹"));
    importTaskList = new QAction(tr("导入任务列表…"), &window);
    importTaskList->setObjectName(QStringLiteral("菜单_导入任务列表"));
    // The keys work anywhere in the window; the list's menu shows them beside its commands,
    // after the designed ones.
    window.addAction(addFiles);
    window.addAction(addFolder);
    QMenu* menu = window.processing->list->ContextMenu();
    menu->addSeparator();
    menu->addAction(addFiles);
    menu->addAction(addFolder);
    menu->addAction(appendFiles);
    menu->addAction(appendFolder);
    connect(addFiles, &QAction::triggered, this, &AddWork::AddFiles);
    connect(addFolder, &QAction::triggered, this, &AddWork::AddFolder);
    connect(appendFiles, &QAction::triggered, this, &AddWork::AppendFiles);
    connect(appendFolder, &QAction::triggered, this, &AddWork::AppendFolder);
    connect(importTaskList, &QAction::triggered, this, &AddWork::ImportTaskLists);
}

template <typename Dialog>
auto AddWork::Ask(Dialog dialog) {
    QPointer<QWidget> focused = FocusBeforeDialog(&window_, window_.processing->list);
    auto answer = dialog();
    ReturnFocusAfterDialog(focused);
    return answer;
}

void AddWork::AddFiles() {
    const QStringList paths =
        Ask([&] { return choose.files ? choose.files(&window_, lastFolder_) : QStringList(); });
    // One request: each picked file would replace the rows of the one before.
    window_.processing->AddAllAsDropped(paths);
    if (!paths.isEmpty()) lastFolder_ = QFileInfo(paths.last()).absolutePath();
}

void AddWork::AddFolder() {
    const QString folder =
        Ask([&] { return choose.folder ? choose.folder(&window_, lastFolder_) : QString(); });
    if (folder.isEmpty()) return;
    window_.processing->AddAsDropped(folder);
    lastFolder_ = folder;
}

void AddWork::AppendFiles() {
    const QStringList paths =
        Ask([&] { return choose.files ? choose.files(&window_, lastFolder_) : QStringList(); });
    // Listed off the GUI thread, after any drop still being listed.
    window_.processing->Append(paths);
    if (!paths.isEmpty()) lastFolder_ = QFileInfo(paths.last()).absolutePath();
}

void AddWork::AppendFolder() {
    const QString folder =
        Ask([&] { return choose.folder ? choose.folder(&window_, lastFolder_) : QString(); });
    if (folder.isEmpty()) return;
    window_.processing->Append({folder});
    lastFolder_ = folder;
}

void AddWork::ImportTaskLists() {
    DownloadTab& tab = *window_.download;
    const QStringList paths = Ask(
        [&] { return choose.taskLists ? choose.taskLists(&window_, lastFolder_) : QStringList(); });
    for (const QString& path : paths) {
        if (tab.onTaskListDropped) tab.onTaskListDropped(path);
    }
    if (!paths.isEmpty()) lastFolder_ = QFileInfo(paths.last()).absolutePath();
}

}  // namespace vantaro::shell
