#pragma once

#include <QAction>
#include <QObject>
#include <QStringList>
#include <functional>

namespace vantaro::shell {

class MainWindow;

// Work added without a drag: "添加文件…" (Ctrl+O) and "添加文件夹…" (Ctrl+Shift+O) on the
// processing list's menu "菜单" and on the whole window, and "导入任务列表…" on the download tab.
// What the user picks goes the way a drop of it would. The dialogs are the only part that waits
// on the user, so they sit behind `choose`: tests hand in the paths a user would pick.
class AddWork : public QObject {
    Q_OBJECT
  public:
    struct Chooser {
        std::function<QStringList(QWidget* parent, const QString& start)> files;
        std::function<QString(QWidget* parent, const QString& start)> folder;
        std::function<QStringList(QWidget* parent, const QString& start)> taskLists;
    };

    explicit AddWork(MainWindow& window);

    // The platform's file dialogs.
    static Chooser FileDialogs();

    Chooser choose;
    QAction* addFiles;
    QAction* addFolder;
    QAction* importTaskList;

  private:
    void AddFiles();
    void AddFolder();
    void ImportTaskLists();

    MainWindow& window_;
    QString lastFolder_;  // where the next dialog opens: the last one's folder
};

}  // namespace vantaro::shell
