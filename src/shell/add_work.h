#pragma once

#include <QAction>
#include <QObject>
#include <QStringList>
#include <functional>

namespace vantaro::shell {

class MainWindow;

// Work added without a drag: "添加文件…" (Ctrl+O) and "添加文件夹…" (Ctrl+Shift+O) on the
// processing list's menu "菜单" and on the whole window, and "导入任务列表…" on the download tab.
// What the user picks goes the way a drop of it would. Beside them, "追加文件…" and "追加文件夹…"
// keep the list and add the picked files, or the folder's videos, after it, each file once.
// The dialogs are the only part that waits on the user, so they sit behind `choose`: tests hand
// in the paths a user would pick. After a dialog the keyboard focus goes back where it was, as a
// focus change that the focus ring and a screen reader see.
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
    QAction* appendFiles;
    QAction* appendFolder;
    QAction* importTaskList;

  private:
    void AddFiles();
    void AddFolder();
    void AppendFiles();
    void AppendFolder();
    void ImportTaskLists();
    // Runs a dialog, then gives the focus back to the widget that had it (ReturnFocusAfterDialog).
    template <typename Dialog>
    auto Ask(Dialog dialog);

    MainWindow& window_;
    QString lastFolder_;  // where the next dialog opens: the last one's folder
};

}  // namespace vantaro::shell
