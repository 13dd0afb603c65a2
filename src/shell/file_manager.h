#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vantaro::shell::file_manager {

// How a request to the desktop ended: `shown` false when nothing could show it, and then
// `reason` says why in the program's own text (a catalogued lead-in and the path), which a
// notice shows in the interface language.
struct Outcome {
    bool shown = false;
    QString reason;
};
using Done = std::function<void(const Outcome&)>;

// "打开所在位置": the desktop's file manager shows the files selected in their folder
// (org.freedesktop.FileManager1 ShowItems on the session bus); when no file manager answers there,
// the folder of the first file is opened by the desktop's opener instead. `done` runs on the GUI
// thread once it is known; the call never waits on the bus.
void ShowItems(const QStringList& files, Done done);

// "打开保存目录": the desktop's opener opens the folder.
void OpenFolder(const QString& folder, Done done);

}  // namespace vantaro::shell::file_manager
